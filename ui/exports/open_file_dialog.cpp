// SPDX-License-Identifier: MIT
#include "ui/exports/open_file_dialog.h"

#include <QFileDialog>

// Returns a function that builds a fresh dialog at each call and blocks until it closes. It gives
// the first selected path, or an empty string without one.
OpenFileDialog StandardOpenFileDialog() {
    return [](QWidget* parent, const OpenDialogRequest& request) {
        QFileDialog dialog(parent, request.title);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(request.nameFilters);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return QString();
        }
        return dialog.selectedFiles().constFirst();
    };
}
