// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>

// Answers the next modal message box that opens while it lives by clicking the box's button
// with the objectName answer, and keeps what the box asked. Make it before the action that may
// ask; after an action that asked nothing, asked() is empty.
class QuestionAnswer {
public:
    explicit QuestionAnswer(QString answer)
        : m_answer(std::move(answer))
        , m_poll(new QTimer) {
        QObject::connect(m_poll.data(), &QTimer::timeout, m_poll.data(), [this] { look(); });
        m_poll->start(5);
    }
    ~QuestionAnswer() { delete m_poll.data(); }
    QuestionAnswer(const QuestionAnswer&) = delete;
    QuestionAnswer& operator=(const QuestionAnswer&) = delete;

    // The text of the box answered, and how many boxes were answered (one at most).
    QString asked() const { return m_asked; }
    int count() const { return m_count; }

private:
    void look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        m_asked = box->text();
        ++m_count;
        m_poll->stop();
        if (auto* button = box->findChild<QAbstractButton*>(m_answer))
            button->click();
        else
            box->reject();
    }

    QString m_answer;
    QPointer<QTimer> m_poll;
    QString m_asked;
    int m_count = 0;
};
