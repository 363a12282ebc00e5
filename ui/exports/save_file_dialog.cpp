// SPDX-License-Identifier: MIT
#include "ui/exports/save_file_dialog.h"

#include <QFileDialog>
#include <QRegularExpression>

namespace {

// "Immagine PNG (*.png)" -> "png".
QString SuffixOf(const QString& nameFilter) {
    const qsizetype star = nameFilter.indexOf(QLatin1String("*."));
    if (star < 0) {
        return {};
    }
    // Stops at the first space, ")" or ";", so "(*.png *.svg)" gives "png". In "Immagine PNG
    // (*.png)" star is 14 and end 19, which leaves 3 characters.
    const qsizetype end = nameFilter.indexOf(QRegularExpression(QStringLiteral("[ );]")), star);
    return nameFilter.mid(star + 2, end < 0 ? -1 : end - star - 2);
}

} // namespace

SaveFileDialog StandardSaveFileDialog() {
    return [](QWidget* parent, const SaveDialogRequest& request) {
        QFileDialog dialog(parent, request.title, request.suggestedName);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters(request.nameFilters);
        // value(0) gives an empty string when the request has no filters, and so no suffix.
        dialog.setDefaultSuffix(SuffixOf(request.nameFilters.value(0)));
        // Keeps the suffix in step with the type while the dialog is still open.
        QObject::connect(
            &dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog](const QString& filter) { dialog.setDefaultSuffix(SuffixOf(filter)); });
        if (dialog.exec() != QDialog::Accepted) {
            return QString();
        }
        // The type chosen last gives its suffix, however it was chosen.
        dialog.setDefaultSuffix(SuffixOf(dialog.selectedNameFilter()));
        // selectedFiles() adds the default suffix to a name without one, so it must be read after
        // the suffix is set.
        if (dialog.selectedFiles().isEmpty()) {
            return QString();
        }
        return dialog.selectedFiles().constFirst();
    };
}
