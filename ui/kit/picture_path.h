// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include "core/numeric_text.h"
#include "ui/exports/save_file_dialog.h"

class QMenu;
class QPainter;
class QWidget;

namespace kit {

// The one way the analysis windows turn a plot into a file or the clipboard, and their menus.

// Draws a picture over size logical pixels from the origin.
using PaintFunction = std::function<void(QPainter& painter, QSize size)>;

// The picture as an image of size logical pixels at devicePixelRatio (device pixels size ×
// ratio, the ratio set on it), and as SVG with its texts as <text> elements: the one SVG writer
// of the program's pictures. resolution in dots per inch (the plot windows' pictures take 96,
// one pixel a 96th of an inch); 0 keeps the writer's default.
QImage PictureImage(const PaintFunction& paint, QSize size, double devicePixelRatio);
QByteArray PictureSvg(const PaintFunction& paint, QSize size, const QString& title,
                      int resolution = 0);

// What a window hands the picture path: the parent of the dialogs, the dialog and the message
// functions (a test's stand-ins where it set them), and the plot as image and as SVG.
struct PictureSource {
    QWidget* parent = nullptr;
    SaveFileDialog saveDialog;
    ShowMessage show;
    std::function<QImage()> image;
    std::function<QByteArray()> svg;
};

// Writes contents to path whole or not at all, or shows why it could not, with the message of
// the plot windows' exports.
void WriteOrTell(const ShowMessage& show, const QString& path, const QByteArray& contents);

// "Copia immagine": the image on the clipboard.
void CopyImage(const PictureSource& source);
// "Salva immagine…": asks for a file (suggested baseName.png), PNG or SVG after its suffix.
void SaveImage(const PictureSource& source, const QString& baseName);
// "Esporta dati…" and the like: asks for a file (title, suggested name) and writes csv there.
void ExportCsv(const PictureSource& source, const QString& title, const QString& suggestedName,
               const std::string& csv);

// One entry of an analysis window's context menu; a row without a name is a separator.
struct MenuEntry {
    QString name; // objectName of the action
    QString text;
    std::function<void()> run;
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
};
// The menu of entries, without a parent.
std::unique_ptr<QMenu> MakeMenu(const QString& objectName, const std::vector<MenuEntry>& entries);
// Appends entries to menu.
void AddEntries(QMenu& menu, const std::vector<MenuEntry>& entries);
// A plot's three entries "Copia immagine", "Salva immagine…" and "Esporta dati…" (CopyImage,
// SaveImage, ExportData): the two pictures enabled with picture, the data with data.
std::vector<MenuEntry> PlotEntries(std::function<void()> copyImage, std::function<void()> saveImage,
                                   std::function<void()> exportData, bool picture = true,
                                   bool data = true);

} // namespace kit
