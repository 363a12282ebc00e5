// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

#include <QString>
#include <QStringList>

class QWidget;

// What a save dialog asks: its title, the file name it proposes and its file types
// ("Immagine PNG (*.png)"); the first type is the one chosen at the start.
struct SaveDialogRequest {
    QString title;
    QString suggestedName;
    QStringList nameFilters;
};

// Asks the user where to save: the chosen path, or an empty string when the dialog was
// cancelled. Tests replace it so that no dialog opens.
using SaveFileDialog = std::function<QString(QWidget* parent, const SaveDialogRequest& request)>;

// A modal QFileDialog that saves, asks before replacing a file and gives a name without a
// suffix the suffix of the chosen type.
SaveFileDialog StandardSaveFileDialog();
