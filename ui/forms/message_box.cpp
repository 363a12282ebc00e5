// SPDX-License-Identifier: MIT
#include "ui/forms/message_box.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace forms {

void ShowMessageBox(QWidget* parent, const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
                    QString::fromStdString(text), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.exec();
}

ShowMessage MessageBoxFunction(QWidget* parent) {
    return [owner = QPointer<QWidget>(parent)](const std::string& text) {
        ShowMessageBox(owner.data(), text);
    };
}

} // namespace forms
