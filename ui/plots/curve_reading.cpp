// SPDX-License-Identifier: MIT
#include "ui/plots/curve_reading.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

#include "plot/cursor_readout.h"
#include "plot/curve_readout.h"
#include "ui/forms/locale.h"
#include "ui/forms/picture_box.h"
#include "ui/plots/plot_colours.h"
#include "ui/plots/plot_form.h"
#include "ui/plots/plot_menu.h"

namespace {

// A ring of the curve's colour, 7 pixels across, centred on the point of the curve.
class Marker final : public QWidget {
public:
    static constexpr int kSize = 7;

    explicit Marker(QWidget* parent)
        : QWidget(parent) {
        // PlotPictureImage finds the marker by this name and hides it while it renders the plot,
        // so a copied picture lacks the ring.
        setObjectName(QStringLiteral("CurveMarker"));
        // Mouse events pass through to the plot box even when the ring lies under the cursor.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        resize(kSize, kSize);
        hide();
    }
    void setColour(const QColor& colour) {
        if (colour != m_colour) {
            m_colour = colour;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_colour, 1.5));
        painter.setBrush(Qt::NoBrush);
        // The inset leaves room for the pen: the ellipse spans 1 to 6 and the stroke adds 0.75
        // each side, so it stays within the 7 pixels.
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    QColor m_colour = Qt::black;
};

} // namespace

// The plot box is the Qt parent of both this object and the marker, and deletes them with itself.
CurveReading::CurveReading(forms::PictureBox* plotBox)
    : QObject(plotBox)
    , m_plotBox(plotBox)
    , m_marker(new Marker(plotBox)) {}

// Turning on shows nothing yet, because only tooltip() knows where the marker goes. The callback
// is left to toggle().
void CurveReading::setOn(bool on) {
    m_on = on;
    if (!on) {
        m_marker->hide();
    }
}

void CurveReading::hideMarker() {
    m_marker->hide();
}

void CurveReading::toggle() {
    setOn(!m_on);
    if (m_changed) {
        m_changed(m_on);
    }
}

QString CurveReading::tooltip(const QString& readoutTooltip, const AnalysisState& state,
                              const PlotRecord* plotted, int decadeCount, bool phaseMode, float x,
                              double innerWidth, double innerHeight) {
    if (!m_on || !plotted) {
        m_marker->hide();
        return readoutTooltip;
    }
    const double frequency = state.CustomRange == 1
                                 ? ReadoutCustomFrequency(decadeCount, state.LowDecade, x)
                                 : ReadoutFixedFrequency(decadeCount, x);
    const CurvePoint point = CurvePointAt(plotted->circuit, frequency);
    const double y = CurveReadoutY(point, phaseMode, state.MaxMagnitude, state.MaxPhase);
    // Read-out units to pixels of the inner area, as the read-out maps them the other way.
    const double px = static_cast<double>(x) * innerWidth / kReadoutScale;
    // Read-out values grow upwards and pixels downwards: with an inner height of 300, a y of a
    // quarter of the scale gives 225.
    const double py = (kReadoutScale - y) * innerHeight / kReadoutScale;
    // lround has no usable result for NaN or infinity, so those are rejected first. A point above
    // or below the inner area hides the marker, but the tooltip still gets its second line.
    if (std::isfinite(px) && std::isfinite(py) && py >= 0 && py <= innerHeight) {
        // The cast holds because the constructor stores nothing but a Marker here.
        auto* marker = static_cast<Marker*>(m_marker);
        marker->setColour(PlotLineColour(phaseMode ? LineColour::Red : LineColour::Foreground));
        const QPoint inner = m_plotBox->contentsRect().topLeft();
        // Half of 7 is 3 in integers, so a px of 100.4 puts the left edge at 97 and the middle
        // pixel at 100, counted from inside the border.
        marker->move(inner.x() + static_cast<int>(std::lround(px)) - Marker::kSize / 2,
                     inner.y() + static_cast<int>(std::lround(py)) - Marker::kSize / 2);
        marker->show();
    } else {
        m_marker->hide();
    }
    return readoutTooltip + QLatin1Char('\n') +
           QString::fromStdString(CurveReadoutLine(point, forms::DecimalSeparator()));
}

bool ReadsOnCurve(const PlotMenuContext& context) {
    // A context without a window reads as off.
    return context.window && context.window->curveReading().isOn();
}

void ToggleReadOnCurve(const PlotMenuContext& context) {
    if (context.window) {
        context.window->curveReading().toggle();
    }
}
