// SPDX-License-Identifier: MIT
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QWindow>
#include <QtTest>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/analysis_state.h"
#include "core/sweep_cache.h"
#include "tests/support/double_compare.h"
#include "ui/main_window/form1.h"

// A main window on a state of its own, with every message captured instead of shown.
struct Form1Fixture {
    std::unique_ptr<AnalysisState> state = std::make_unique<AnalysisState>();
    std::unique_ptr<SweepCache> sweeps = std::make_unique<SweepCache>();
    QPointer<Form1> form;
    std::vector<std::string> messages;

    Form1Fixture() {
        // Recent files go into the tests' own settings, never the user's.
        QStandardPaths::setTestModeEnabled(true);
        form = new Form1(*state, *sweeps, nullptr);
        form->setMessageFunction([this](const std::string& text) { messages.push_back(text); });
    }
    ~Form1Fixture() { delete form.data(); }
    Form1Fixture(const Form1Fixture&) = delete;
    Form1Fixture& operator=(const Form1Fixture&) = delete;

    template <typename T> T* control(const QString& name) const {
        auto* found = form->findChild<T*>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QLineEdit* box(const QString& name) const { return control<QLineEdit>(name); }
    QString text(const QString& name) const { return box(name)->text(); }
    void setText(const QString& name, const QString& value) const { box(name)->setText(value); }
    // The title as the window system shows it: "[*]" taken out, or a mark while modified.
    QString shownTitle() const {
        form->winId();
        return form->windowHandle()->title();
    }
    QString caption(const QString& name) const { return control<QLabel>(name)->text(); }
    void click(const QString& name) const {
        QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton);
    }
};

inline QLocale ItalianLocale() {
    return QLocale(QLocale::Italian, QLocale::Italy);
}
inline QLocale EnglishLocale() {
    return QLocale(QLocale::English, QLocale::UnitedStates);
}
