// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

#include <QString>
#include <QStringList>

class QWidget;

// What an open dialog asks: its title and its file types ("Progetto skfilter (*.skf)").
struct OpenDialogRequest {
    QString title;
    QStringList nameFilters;
};

// Asks the user which file to open: the chosen path, or an empty string when the dialog was
// cancelled. Tests replace it so that no dialog opens.
using OpenFileDialog = std::function<QString(QWidget* parent, const OpenDialogRequest& request)>;

// A modal QFileDialog that opens one existing file.
OpenFileDialog StandardOpenFileDialog();
