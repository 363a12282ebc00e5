// SPDX-License-Identifier: MIT
#include "ui/kit/picture_path.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QSvgGenerator>

#include <utility>

#include "files/whole_file.h"
#include "ui/exports/plot_export.h"

namespace kit {

// A size of 400 x 300 at ratio 1.5 gives 600 x 450 device pixels, while paint still works in 400 x
// 300. A new QImage has undefined pixels, so paint has to cover the whole area.
QImage PictureImage(const PaintFunction& paint, QSize size, double devicePixelRatio) {
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so that the painter scales logical pixels to device pixels.
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    paint(painter, size);
    return image;
}

QByteArray PictureSvg(const PaintFunction& paint, QSize size, const QString& title,
                      int resolution) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    // The view box equals the size, so one unit of the drawing is one logical pixel.
    generator.setViewBox(QRect(QPoint(0, 0), size));
    if (resolution > 0) {
        generator.setResolution(resolution);
    }
    generator.setTitle(title);
    QPainter painter(&generator);
    paint(painter, size);
    // The generator writes its document to the buffer when painting ends, so this has to come
    // before bytes is returned.
    painter.end();
    return bytes;
}

void WriteOrTell(const ShowMessage& show, const QString& path, const QByteArray& contents) {
    // An empty reason means that the file was written.
    const QString reason = WriteWholeFile(path, contents);
    if (!reason.isEmpty()) {
        show(WriteFailureMessage(path, reason).toStdString());
    }
}

void CopyImage(const PictureSource& source) {
    QGuiApplication::clipboard()->setImage(source.image());
}

void SaveImage(const PictureSource& source, const QString& baseName) {
    const QString path = source.saveDialog(
        source.parent,
        {QStringLiteral("Salva immagine"),
         baseName + QStringLiteral(".png"),
         {QStringLiteral("Immagine PNG (*.png)"), QStringLiteral("Immagine SVG (*.svg)")}});
    // No file chosen: the save ends without a message and without drawing the picture.
    if (path.isEmpty()) {
        return;
    }
    // The type of the file chosen decides: SVG for ".svg", PNG for every other name.
    if (QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        // The picture is drawn after the choice, and just in the format that the file takes.
        WriteOrTell(source.show, path, source.svg());
    } else {
        WriteOrTell(source.show, path, PngOf(source.image()));
    }
}

void ExportCsv(const PictureSource& source, const QString& title, const QString& suggestedName,
               const std::string& csv) {
    const QString path = source.saveDialog(
        source.parent, {title, suggestedName, {QStringLiteral("File CSV (*.csv)")}});
    if (path.isEmpty()) {
        return;
    }
    // The length is passed explicitly, so the bytes go out as they are, even with a null byte
    // among them.
    WriteOrTell(source.show, path, QByteArray(csv.data(), static_cast<qsizetype>(csv.size())));
}

void AddEntries(QMenu& menu, const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& entry : entries) {
        // The name decides, not the text: a row with a text but no name still becomes a separator.
        if (entry.name.isEmpty()) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(entry.text);
        action->setObjectName(entry.name);
        action->setEnabled(entry.enabled);
        if (entry.checkable) {
            action->setCheckable(true);
            action->setChecked(entry.checked);
        }
        // The lambda keeps a copy of run, so the entries may be destroyed while the menu lives. An
        // entry without a function gives an action that does nothing.
        QObject::connect(action, &QAction::triggered, action, [run = entry.run] {
            if (run) {
                run();
            }
        });
    }
}

// The two flags become the enabled field of the rows; checkable and checked keep their default of
// false. The order here is the order in the menu.
std::vector<MenuEntry> PlotEntries(std::function<void()> copyImage, std::function<void()> saveImage,
                                   std::function<void()> exportData, bool picture, bool data) {
    return {
        {QStringLiteral("CopyImage"), QStringLiteral("Copia immagine"), std::move(copyImage),
         picture},
        {QStringLiteral("SaveImage"), QStringLiteral("Salva immagine\u2026"), std::move(saveImage),
         picture},
        {QStringLiteral("ExportData"), QStringLiteral("Esporta dati\u2026"), std::move(exportData),
         data},
    };
}

// With no parent widget to delete it, the menu lives as long as the returned pointer, and its
// actions go with it.
std::unique_ptr<QMenu> MakeMenu(const QString& objectName, const std::vector<MenuEntry>& entries) {
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(objectName);
    AddEntries(*menu, entries);
    return menu;
}

} // namespace kit
