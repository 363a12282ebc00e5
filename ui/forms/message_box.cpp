// SPDX-License-Identifier: MIT
#include "ui/forms/message_box.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace forms {

// Builds modal boxes on the stack and runs each with exec(), so a call blocks in a nested event
// loop until the user answers. The two makers of functions wrap these calls in closures that look
// up their parent widget only when called.
void ShowMessageBox(QWidget* parent, const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
                    QString::fromStdString(text), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.exec();
}

ShowMessage MessageBoxFunction(QWidget* parent) {
    // QPointer turns null when the widget is destroyed, so a closure that outlives its window
    // passes a null parent, not a dangling pointer.
    return [owner = QPointer<QWidget>(parent)](const std::string& text) {
        ShowMessageBox(owner.data(), text);
    };
}

bool AskQuestionBox(QWidget* parent, const std::string& text) {
    QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(),
                    QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("QuestionBox"));
    // Italian whether or not Qt's own translations are there.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("S\u00EC"));
    box.button(QMessageBox::No)->setText(QStringLiteral("No"));
    box.setDefaultButton(QMessageBox::No);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Escape or closing the box yields No, the one button with the No role.
    return box.exec() == QMessageBox::Yes;
}

std::function<bool(const std::string&)> QuestionBoxFunction(QWidget* parent) {
    return [owner = QPointer<QWidget>(parent)](const std::string& text) {
        return AskQuestionBox(owner.data(), text);
    };
}

} // namespace forms
