// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

#include <vector>

class QFontMetrics;
class QWidget;

namespace forms {

// text with each of its lines broken at blanks so that no line is wider than width pixels in
// metrics: after ", " or ": " where the line can break there, else at any blank. A word wider
// than width stays whole on a line of its own.
QString WrapLines(const QString& text, const QFontMetrics& metrics, int width);

// Shows the tooltips of a group of controls wrapped to the width of their window and placed
// clear of all of them: under the lowest, or above the highest when the screen has no room
// below, left-aligned with them and moved in to stay on the screen. The texts stay the
// controls' own toolTip(); only what is shown is wrapped.
class ClearToolTips final : public QObject {
public:
    ClearToolTips(QWidget* window, std::vector<QWidget*> controls);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    std::vector<QWidget*> m_controls;
};

} // namespace forms
