// SPDX-License-Identifier: MIT
// The context menu of the plot pictures: the picture on the clipboard and in a PNG or SVG
// file, the curves as CSV, the circuit as a SPICE netlist, and the failures of writing. Built
// twice, at the pixel ratios 1 and 2 (EXPORT_TEST_SCALE), so that the PNG is checked at the
// device pixels of a high-dpi screen as well.

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include <charconv>
#include <cmath>
#include <csignal>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "core/time_response.h"
#include "core/transfer_function.h"
#include "plot/plot_data.h"
#include "plot/plot_geometry.h"
#include "tests/support/form1_fixture.h"
#include "tests/support/plot_windows_fixture.h"
#include "ui/exports/plot_picture.h"
#include "ui/plots/curve_reading.h"
#include "ui/plots/plot_menu.h"

namespace {

#ifdef EXPORT_TEST_SCALE
constexpr double kExpectedRatio = EXPORT_TEST_SCALE;
#else
constexpr double kExpectedRatio = 1;
#endif

// A main window with its own plot windows; every message and every file dialog is answered
// by the test.
struct ExportFixture {
    std::unique_ptr<AnalysisState> state = std::make_unique<AnalysisState>();
    std::unique_ptr<SweepCache> sweeps = std::make_unique<SweepCache>();
    std::unique_ptr<PlotWindows> windows = std::make_unique<PlotWindows>(*state, *sweeps);
    QPointer<Form1> form;
    QStringList messages;
    QStringList dialogs;  // the title of every dialog asked
    QString answer;       // the path every dialog answers; empty: cancelled
    QTemporaryDir folder; // every file of the test goes here

    ExportFixture() {
        form = new Form1(*state, *sweeps, windows.get());
        form->setMessageFunction(
            [this](const std::string& text) { messages << QString::fromStdString(text); });
    }
    ~ExportFixture() { delete form.data(); }
    ExportFixture(const ExportFixture&) = delete;
    ExportFixture& operator=(const ExportFixture&) = delete;

    template <typename T> T* control(const char* name) const {
        auto* found = form->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    // The window of decades decades, wired to the test's messages and dialogs.
    PlotForm& window(int decades) {
        PlotForm& plot = windows->form(decades);
        plot.setMessageFunction(
            [this](const std::string& text) { messages << QString::fromStdString(text); });
        plot.setSaveFileDialog([this](QWidget*, const SaveDialogRequest& request) {
            dialogs << request.title;
            return answer;
        });
        return plot;
    }
    // "Calcola", "Inserisci" and a fixed-range plot of the example design over decades
    // decades in N steps.
    PlotForm& plotExample(int decades, const QString& sampleCount = QStringLiteral("1000")) {
        PlotForm& plot = window(decades);
        QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>("Command7"), Qt::LeftButton);
        control<QLineEdit>("Text15")->setText(sampleCount);
        control<QRadioButton>(qPrintable(QStringLiteral("Option%1").arg(decades)))
            ->setChecked(true);
        QTest::mouseClick(control<QPushButton>("Command5"), Qt::LeftButton);
        return plot;
    }
    // The same over the custom range from 10^(low - 1) to 10^(high - 1) Hz.
    PlotForm& plotExampleCustom(int low, int high) {
        PlotForm& plot = window(high - low);
        QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>("Command7"), Qt::LeftButton);
        control<QComboBox>("Combo1")->setCurrentIndex(low - 1);
        control<QComboBox>("Combo2")->setCurrentIndex(high - 2);
        QTest::mouseClick(control<QPushButton>("Command8"), Qt::LeftButton);
        return plot;
    }
    QString path(const QString& name) const { return folder.filePath(name); }
    QStringList files() const {
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

QAction* Entry(QMenu& menu, const char* name) {
    for (QAction* action : menu.actions()) {
        if (action->objectName() == QLatin1String(name))
            return action;
    }
    qFatal("no menu entry %s", name);
}

// Runs the menu entry name of window as a click in its context menu would.
void Choose(PlotForm& window, const char* name) {
    const std::unique_ptr<QMenu> menu = MakePlotMenu(window.menuContext());
    QAction* action = Entry(*menu, name);
    QVERIFY(action->isEnabled());
    action->trigger();
}

QByteArray Contents(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

double Parse(std::string_view text) {
    double value = std::nan("");
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        qFatal("not a number: %s", std::string(text).c_str());
    return value;
}

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

QImage Rgb32(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

// The device pixels alone, whatever pixel ratio the image says it has.
QImage Pixels(const QImage& image) {
    QImage pixels = Rgb32(image);
    pixels.setDevicePixelRatio(1);
    return pixels;
}

// The paths of an SVG by the stroke colour they are drawn with (from the path or the group
// around it), each as its number of points.
std::multimap<QString, int> SvgPaths(const QByteArray& svg, QString* error) {
    std::multimap<QString, int> paths;
    QXmlStreamReader reader(svg);
    std::vector<QString> strokes{QString()};
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QString stroke = reader.attributes().value(QLatin1String("stroke")).toString();
            strokes.push_back(stroke.isEmpty() ? strokes.back() : stroke);
            if (reader.name() == QLatin1String("path")) {
                const QString d = reader.attributes().value(QLatin1String("d")).toString();
                const qsizetype points = d.count(QLatin1Char('L')) + d.count(QLatin1Char('M'));
                paths.emplace(strokes.back().toLower(), static_cast<int>(points));
            }
        } else if (reader.isEndElement()) {
            strokes.pop_back();
        }
    }
    if (reader.hasError())
        *error = reader.errorString();
    return paths;
}

int LargestPath(const std::multimap<QString, int>& paths, const QString& stroke) {
    int largest = 0;
    for (auto [it, end] = paths.equal_range(stroke); it != end; ++it)
        largest = std::max(largest, it->second);
    return largest;
}

} // namespace

class PlotExportTest : public QObject {
    Q_OBJECT

private slots:
    void init() { PinLocale(ItalianLocale()); }

    void menuEntries_data() {
        QTest::addColumn<int>("situation");
        QTest::addColumn<bool>("data");
        QTest::addColumn<bool>("netlist");
        QTest::newRow("new window, nothing stored") << 0 << false << false;
        QTest::newRow("plot of the example") << 1 << true << true;
        QTest::newRow("plot with N 0: ticks, no curve") << 2 << false << true;
        QTest::newRow("refused plot after a plot: wiped") << 3 << false << true;
        QTest::newRow("refused plot that stored Avo 0") << 4 << false << false;
    }
    // The entries in Italian; "Esporta dati…" only while a curve is drawn, the netlist
    // only with a stored circuit.
    void menuEntries() {
        QFETCH(int, situation);
        QFETCH(bool, data);
        QFETCH(bool, netlist);
        ExportFixture f;
        PlotForm* window = &f.window(3);
        if (situation == 1)
            window = &f.plotExample(3);
        if (situation == 2)
            window = &f.plotExample(3, QStringLiteral("0"));
        if (situation >= 3) {
            f.plotExample(3);
            f.control<QLineEdit>(situation == 3 ? "Text15" : "Text11")
                ->setText(situation == 3 ? QString() : QStringLiteral("0"));
            QTest::mouseClick(f.control<QPushButton>("Command5"), Qt::LeftButton);
            QCOMPARE(f.messages.size(), 1);
        }
        const std::unique_ptr<QMenu> menu = MakePlotMenu(window->menuContext());
        QStringList texts;
        for (const QAction* action : menu->actions())
            texts << action->text();
        QCOMPARE(texts, (QStringList{QStringLiteral("Copia immagine"),
                                     QString::fromUtf8("Salva immagine…"),
                                     QString::fromUtf8("Esporta dati…"),
                                     QString::fromUtf8("Esporta netlist SPICE…"),
                                     QString::fromUtf8("Esporta netlist SPICE con valori E24…"),
                                     QString(), QStringLiteral("Leggi sulla curva"), QString(),
                                     QString::fromUtf8("Analisi di tolleranza…"),
                                     QString::fromUtf8("Diagramma di Bode…"),
                                     QString::fromUtf8("Risposta al gradino e ritardo di gruppo…"),
                                     QString::fromUtf8("Analisi del rumore…"),
                                     QString::fromUtf8("Limiti dell'amplificatore…")}));
        QVERIFY(Entry(*menu, "CopyImage")->isEnabled());
        QVERIFY(Entry(*menu, "SaveImage")->isEnabled());
        QCOMPARE(Entry(*menu, "ExportData")->isEnabled(), data);
        QCOMPARE(Entry(*menu, "ExportNetlist")->isEnabled(), netlist);
        // The time response wants a circuit of values above 0 as the netlist does.
        QCOMPARE(Entry(*menu, "TimeResponse")->isEnabled(), netlist);
        QCOMPARE(Entry(*menu, "BodeDiagram")->isEnabled(), netlist);
    }

    void csvOfPlot_data() {
        QTest::addColumn<bool>("custom");
        QTest::addColumn<int>("sampleCount");
        QTest::newRow("Form4, 1 Hz to 1 kHz, N 1000") << false << 1000;
        QTest::newRow("Form4, 10 Hz to 10 kHz, N 1000") << true << 1000;
        QTest::newRow("Form4, N 1") << false << 1;
    }
    // N + 1 rows under a header that gives the units, from the start of the window's range to
    // its end, each equal bit for bit to the transfer function at the frequency of its sample
    // and to what the plot drew; the sample one step past the end is not among them.
    void csvOfPlot() {
        QFETCH(bool, custom);
        QFETCH(int, sampleCount);
        ExportFixture f;
        f.control<QLineEdit>("Text15")->setText(QString::number(sampleCount));
        PlotForm& window =
            custom ? f.plotExampleCustom(2, 5) : f.plotExample(3, QString::number(sampleCount));
        // Below 100 samples the plot command warns, and plots.
        QCOMPARE(f.messages.size(), sampleCount < 100 ? 1 : 0);
        f.messages.clear();
        const std::vector<double> drawnMagnitudes = f.state->PlotMagnitudes;
        const std::vector<double> drawnPhases = f.state->PlotPhases;

        f.answer = f.path(QStringLiteral("grafico.csv"));
        Choose(window, "ExportData");
        QCOMPARE(f.dialogs, QStringList{QStringLiteral("Esporta dati")});
        QCOMPARE(f.messages, QStringList());
        const QByteArray csv = Contents(f.answer);
        QVERIFY(!csv.contains('\r'));
        QVERIFY(csv.endsWith('\n'));
        const QList<QByteArray> lines = csv.left(csv.size() - 1).split('\n');
        QCOMPARE(QString::fromUtf8(lines.first()),
                 QString::fromUtf8("f [Hz],|Vo/Vi| [V/V],fase [°],|Vo/Vi| [dB],fase reale [°]"));
        QCOMPARE(lines.size() - 1, sampleCount + 1);
        QCOMPARE(Parse(lines.last().split(',').first().toStdString()), custom ? 10000.0 : 1000.0);

        const Circuit circuit = CircuitOf(*f.state);
        for (int i = 0; i < sampleCount + 1; ++i) {
            const QList<QByteArray> fields = lines[i + 1].split(',');
            QCOMPARE(fields.size(), 5);
            const double frequency = Parse(fields[0].toStdString());
            const double magnitude = Parse(fields[1].toStdString());
            const double phase = Parse(fields[2].toStdString());
            const double expectedFrequency = custom ? CustomSampleFrequency(i, 3, sampleCount, 2)
                                                    : FixedSampleFrequency(i, 3, sampleCount);
            const Response expected = ComputeResponse(circuit, expectedFrequency);
            const QByteArray row = "row " + QByteArray::number(i) + ": " + lines[i + 1];
            QVERIFY2(SameBits(frequency, expectedFrequency), row.constData());
            QVERIFY2(SameBits(magnitude, expected.Magnitude), row.constData());
            QVERIFY2(SameBits(phase, expected.PhaseDeg), row.constData());
            QVERIFY2(SameBits(Parse(fields[3].toStdString()), 20 * std::log10(magnitude)),
                     row.constData());
            QVERIFY2(SameBits(Parse(fields[4].toStdString()), RealPhaseDeg(circuit, frequency)),
                     row.constData());
            QVERIFY2(SameBits(magnitude, drawnMagnitudes[static_cast<std::size_t>(i)]),
                     row.constData());
            QVERIFY2(SameBits(phase, drawnPhases[static_cast<std::size_t>(i)]), row.constData());
            QVERIFY2(fields[1].size() <= 24 && !fields[1].contains(' '), row.constData());
        }
        QCOMPARE(f.files(), QStringList{QStringLiteral("grafico.csv")});
    }

    // The PNG is the plot as the window shows it, at the screen's pixel ratio: the plot area
    // with its scale captions exactly as a grab of the window shows it there, the plot box
    // holding the picture's own pixels, and the legend under it as the window shows it. So
    // is the clipboard. Neither the focus border nor the marker of "Leggi sulla curva" shows.
    void pictureAsPng() {
        ExportFixture f;
        PlotForm& window = f.plotExample(3);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage picture = window.plotBox()->image();
        QCOMPARE(picture.devicePixelRatio(), kExpectedRatio);
        QCOMPARE(picture.size(), window.plotBox()->innerSize() * kExpectedRatio);
        const PlotPictureLayout layout = PictureLayoutOf(window);
        // The window as it shows its plot without the keyboard focus and the marker.
        const auto check = [&](const QImage& shown) {
            auto* marker = window.plotBox()->findChild<QWidget*>(QStringLiteral("CurveMarker"));
            const bool markerShown = marker->isVisible();
            marker->hide();
            const QImage plotArea = Pixels(window.grab(layout.plotArea).toImage());
            const QImage legend = Pixels(window.grab(layout.legend).toImage());
            marker->setVisible(markerShown);
            QCOMPARE(shown.size(), layout.size * kExpectedRatio);
            const auto at = [](QPoint p) { return p * kExpectedRatio; };
            QCOMPARE(Pixels(shown).copy(QRect(QPoint(0, 0), plotArea.size())), plotArea);
            QCOMPARE(Pixels(shown).copy(QRect(at(layout.legendAt), legend.size())), legend);
            const QPoint inner = window.plotBox()->geometry().topLeft() -
                                 layout.plotArea.topLeft() +
                                 window.plotBox()->contentsRect().topLeft();
            QCOMPARE(Pixels(shown).copy(QRect(at(inner), picture.size())), Pixels(picture));
        };
        // With the keyboard focus on the plot box and the curve read: neither shows.
        window.plotBox()->setFocus(Qt::TabFocusReason);
        f.answer = f.path(QStringLiteral("grafico.png"));
        Choose(window, "SaveImage");
        QCOMPARE(f.messages, QStringList());
        QCOMPARE(f.dialogs, QStringList{QStringLiteral("Salva immagine")});
        const QByteArray png = Contents(f.answer);
        QVERIFY(png.startsWith("\x89PNG"));
        window.plotBox()->clearFocus();
        check(QImage::fromData(png, "PNG"));

        window.curveReading().setOn(true);
        MoveMouseTo(window, 5000, 5000);
        QVERIFY(window.plotBox()->findChild<QWidget*>(QStringLiteral("CurveMarker"))->isVisible());
        Choose(window, "CopyImage");
        check(QGuiApplication::clipboard()->image());
    }

    void pictureAsSvg_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("decades");
        QTest::newRow("Form4") << "grafico.svg" << 3;
        QTest::newRow("Form7, upper-case suffix") << "GRAFICO.SVG" << 6;
    }
    // The SVG is well-formed XML of the picture's size in which the ticks and both curves are
    // paths, each curve one path through its samples.
    void pictureAsSvg() {
        QFETCH(QString, name);
        QFETCH(int, decades);
        ExportFixture f;
        PlotForm& window = f.plotExample(decades);
        const std::vector<double> drawn = f.state->PlotMagnitudes;
        f.answer = f.path(name);
        Choose(window, "SaveImage");
        QCOMPARE(f.messages, QStringList());
        const QByteArray svg = Contents(f.answer);
        QVERIFY(svg.contains("<svg"));
        QVERIFY(!svg.startsWith("\x89PNG"));
        QString error;
        const std::multimap<QString, int> paths = SvgPaths(svg, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Each curve runs through its 1002 samples, clipped to the box where it leaves it.
        QVERIFY2(LargestPath(paths, QStringLiteral("#ff0000")) >= 900,
                 qPrintable(QString::number(LargestPath(paths, QStringLiteral("#ff0000")))));
        QVERIFY2(LargestPath(paths, QStringLiteral("#000000")) >= 900,
                 qPrintable(QString::number(LargestPath(paths, QStringLiteral("#000000")))));
        const QSize size = PictureLayoutOf(window).size;
        QVERIFY(svg.contains(QStringLiteral("viewBox=\"0 0 %1 %2\"")
                                 .arg(size.width())
                                 .arg(size.height())
                                 .toLatin1()));
        // Drawing it again took nothing from the program's state.
        QVERIFY(f.state->PlotMagnitudes == drawn);
    }

    // The SVG of the example in the 1 Hz to 1 kHz window holds every caption of the window
    // around the plot as text: the scale of |Vo/Vi| and of the phase, the frequencies, the
    // unit and the legend.
    void svgHoldsEveryCaption() {
        ExportFixture f;
        PlotForm& window = f.plotExample(3);
        f.answer = f.path(QStringLiteral("grafico.svg"));
        Choose(window, "SaveImage");
        QXmlStreamReader reader(Contents(f.answer));
        QStringList texts;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == QLatin1String("text"))
                texts << reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QStringList captions;
        for (const char* name :
             {"Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Label8", "Label9",
              "Label10", "Label11", "Label13", "Label15", "Label16"})
            captions << LabelOf(&window, name)->text();
        QCOMPARE(captions.mid(0, 6),
                 (QStringList{"1,00E+00", "5,00E-01", "0,00", QString::fromUtf8("-89,96°"),
                              QString::fromUtf8("+89,96°"), "0"}));
        QCOMPARE(captions.mid(6),
                 (QStringList{"1", "10", "100", "1k", "[Hz]", "fase G(f)", "moduloG(f)"}));
        for (const QString& caption : captions)
            QVERIFY2(texts.contains(caption), qPrintable(caption + " in " + texts.join(" | ")));
    }

    // The SVG is drawn again from what the window's plot was drawn from: the same file after
    // the state has moved on to another circuit and N.
    void svgFollowsTheRecord() {
        ExportFixture f;
        PlotForm& window = f.plotExample(3);
        f.answer = f.path(QStringLiteral("prima.svg"));
        Choose(window, "SaveImage");
        f.control<QLineEdit>("Text13")->setText(QStringLiteral("2.2"));
        f.control<QLineEdit>("Text15")->setText(QStringLiteral("500"));
        QTest::mouseClick(f.control<QPushButton>("Command6"), Qt::LeftButton);
        QCOMPARE(f.messages, QStringList());
        QCOMPARE(f.state->SampleCount, 500);
        f.answer = f.path(QStringLiteral("dopo.svg"));
        Choose(window, "SaveImage");
        const QByteArray before = Contents(f.path(QStringLiteral("prima.svg")));
        QVERIFY(before.contains("<svg"));
        QCOMPARE(Contents(f.path(QStringLiteral("dopo.svg"))), before);
    }

    // A picture without a plot is saved as the empty picture.
    void emptyPictureAsSvg() {
        ExportFixture f;
        PlotForm& window = f.window(2);
        f.answer = f.path(QStringLiteral("vuoto.svg"));
        Choose(window, "SaveImage");
        QCOMPARE(f.messages, QStringList());
        QString error;
        const std::multimap<QString, int> paths = SvgPaths(Contents(f.answer), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(LargestPath(paths, QStringLiteral("#ff0000")), 0);
    }

    void writeFailures_data() {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing directory") << "mancante/file"
                                           << "la cartella non esiste";
        QTest::newRow("parent is a regular file")
            << "testo.txt/file" << QString::fromUtf8("non è una cartella");
        QTest::newRow("read-only directory")
            << "protetta/file" << QString::fromUtf8("nella cartella non si può scrivere");
    }
    // A place that cannot be written: one message that names the file and the reason, and no
    // file, no temporary file, left behind; for every entry that writes.
    void writeFailures() {
        QFETCH(QString, place);
        QFETCH(QString, reason);
        ExportFixture f;
        PlotForm& window = f.plotExample(3);
        QFile text(f.path(QStringLiteral("testo.txt")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.close();
        QDir(f.folder.path()).mkdir(QStringLiteral("protetta"));
        const QString readOnly = f.path(QStringLiteral("protetta"));
        QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        if (place.startsWith(QLatin1String("protetta")) &&
            ::access(qPrintable(readOnly), W_OK) == 0)
            QSKIP("this user writes into a read-only directory (root)");
        const QStringList before = f.files();

        const struct {
            const char* entry;
            const char* suffix;
        } writes[] = {{"SaveImage", ".png"},
                      {"SaveImage", ".svg"},
                      {"ExportData", ".csv"},
                      {"ExportNetlist", ".cir"}};
        for (const auto& write : writes) {
            f.messages.clear();
            f.answer = f.path(place + QLatin1String(write.suffix));
            Choose(window, write.entry);
            QCOMPARE(f.messages.size(), 1);
            const QString message = f.messages.first();
            QVERIFY2(message.contains(QDir::toNativeSeparators(f.answer)), qPrintable(message));
            QVERIFY2(message.contains(reason), qPrintable(message));
            QVERIFY2(message.startsWith(QStringLiteral("Il file")), qPrintable(message));
            QVERIFY(!QFileInfo::exists(f.answer));
            QCOMPARE(f.files(), before);
            QCOMPARE(QDir(readOnly).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                     QStringList());
        }
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner);
    }

    // The E24 netlist: the stored circuit with the nearest E24 capacitors, offered only while
    // the stored C1 and C2 are the design's that the main window shows.
    void e24Netlist_data() {
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("offered");
        QTest::newRow("design inserted and plotted") << "" << true;
        QTest::newRow("C1 typed otherwise") << "Text6=22.5" << false;
        QTest::newRow("the same digits typed") << "Text6=225.08E-01" << true;
        QTest::newRow("designed again for another ft") << "Text2=2000" << false;
    }
    void e24Netlist() {
        QFETCH(QString, after);
        QFETCH(bool, offered);
        ExportFixture f;
        PlotForm& window = f.plotExample(3);
        if (!after.isEmpty()) {
            const QString name = after.section('=', 0, 0);
            f.control<QLineEdit>(qPrintable(name))->setText(after.section('=', 1));
            QTest::mouseClick(
                f.control<QPushButton>(name == QLatin1String("Text2") ? "Command1" : "Command5"),
                Qt::LeftButton);
        }
        const std::unique_ptr<QMenu> menu = MakePlotMenu(window.menuContext());
        QCOMPARE(Entry(*menu, "ExportE24Netlist")->isEnabled(), offered);
        QVERIFY(Entry(*menu, "ExportNetlist")->isEnabled());
        if (!offered)
            return;
        f.answer = f.path(QStringLiteral("filtro_e24.cir"));
        Entry(*menu, "ExportE24Netlist")->trigger();
        QCOMPARE(f.dialogs.last(), QStringLiteral("Esporta netlist SPICE con valori E24"));
        QCOMPARE(f.messages, QStringList());
        const QByteArray e24 = Contents(f.answer);
        f.answer = f.path(QStringLiteral("filtro.cir"));
        Choose(window, "ExportNetlist");
        QByteArray plain = Contents(f.answer);
        QVERIFY(plain.contains("C1 a out 2.2508e-08\n"));
        plain.replace("C1 a out 2.2508e-08\n", "C1 a out 2.2e-08\n");
        plain.replace("C2 p 0 1.1254e-08\n", "C2 p 0 1.1e-08\n");
        QCOMPARE(e24, plain);
    }

    // A disk that fills up in the middle of a file: write() stores what fits and returns that
    // count, the next call fails, and the system reports no error for the short count. A limit
    // on the size of the files this process writes does the same. The export says why in
    // Italian and leaves nothing behind.
    void diskFullDuringWrite() {
        ExportFixture f;
        PlotForm& window = f.plotExample(3);
        f.answer = f.path(QStringLiteral("grafico.csv"));
        struct rlimit before {};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &before) == 0);
        struct rlimit limit = before;
        limit.rlim_cur = 4096;
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &limit) == 0);
        Choose(window, "ExportData");
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);

        QCOMPARE(f.messages.size(), 1);
        const QString message = f.messages.first();
        QVERIFY2(message.contains(QDir::toNativeSeparators(f.answer)), qPrintable(message));
        QVERIFY2(message.contains(QString::fromUtf8("il disco è pieno o la scrittura si è "
                                                    "interrotta")),
                 qPrintable(message));
        QVERIFY2(!message.contains(QLatin1String("Unknown")), qPrintable(message));
        QCOMPARE(f.files(), QStringList());
    }

    // A cancelled dialog writes nothing and says nothing; nor does the clipboard entry ask.
    void cancelledDialogs() {
        ExportFixture f;
        PlotForm& window = f.plotExample(3);
        f.answer.clear();
        for (const char* entry : {"SaveImage", "ExportData", "ExportNetlist"})
            Choose(window, entry);
        QCOMPARE(f.dialogs,
                 (QStringList{QStringLiteral("Salva immagine"), QStringLiteral("Esporta dati"),
                              QStringLiteral("Esporta netlist SPICE")}));
        QCOMPARE(f.messages, QStringList());
        QCOMPARE(f.files(), QStringList());
        Choose(window, "CopyImage");
        QCOMPARE(f.dialogs.size(), 3);
    }

    void standardDialog_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("first type, suffix added") << 0 << true << "grafico.png";
        QTest::newRow("second type, suffix added") << 1 << true << "grafico.svg";
        QTest::newRow("cancelled") << 0 << false << "";
    }
    // The file dialog of the program: the types asked for, the suffix of the chosen type for
    // a name without one, nothing when cancelled.
    void standardDialog() {
        QFETCH(int, filter);
        QFETCH(bool, accept);
        QFETCH(QString, chosen);
        QTemporaryDir folder;
        const QStringList filters{QStringLiteral("Immagine PNG (*.png)"),
                                  QStringLiteral("Immagine SVG (*.svg)")};
        QStringList seen;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = dialog->nameFilters();
            dialog->selectNameFilter(filters[filter]);
            dialog->setDirectory(folder.path());
            dialog->selectFile(QStringLiteral("grafico"));
            if (accept)
                QMetaObject::invokeMethod(dialog, "accept");
            else
                dialog->reject();
        });
        const QString path = StandardSaveFileDialog()(
            nullptr, {QStringLiteral("Salva immagine"), QStringLiteral("grafico.png"), filters});
        QCOMPARE(seen, filters);
        QCOMPARE(path, chosen.isEmpty() ? QString() : folder.filePath(chosen));
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // An existing file is replaced whole.
    void replacesAFile() {
        ExportFixture f;
        PlotForm& window = f.plotExample(3);
        f.answer = f.path(QStringLiteral("grafico.csv"));
        QFile old(f.answer);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(1000000, 'x'));
        old.close();
        Choose(window, "ExportData");
        QCOMPARE(f.messages, QStringList());
        const QByteArray csv = Contents(f.answer);
        QVERIFY(csv.startsWith("f [Hz]"));
        QVERIFY(!csv.contains('x'));
        QCOMPARE(f.files(), QStringList{QStringLiteral("grafico.csv")});
    }

    // The menu opened with the right button and every entry run: the read-out shows the same
    // values at the same place afterwards, and the state holds the same samples.
    void menuLeavesTheReadout() {
        ExportFixture f;
        PlotForm& window = f.plotExample(3);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto readout = [&window] {
            return QStringList{LabelOf(&window, "Label18")->text(),
                               LabelOf(&window, "Label19")->text(), window.plotBox()->toolTip()};
        };
        MoveMouseTo(window, 4321, 6789);
        const QStringList before = readout();
        const std::vector<double> samples = f.state->MagnitudeSamples.ToVector();
        const std::vector<double> plotted = f.state->PlotMagnitudes;
        const double freq = f.state->Freq;
        const double maxMagnitude = f.state->MaxMagnitude;

        QStringList shownEntries;
        QTimer::singleShot(0, [&shownEntries] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (const QAction* action : menu->actions())
                shownEntries << action->objectName();
            menu->close();
        });
        const QPoint at = window.plotBox()->contentsRect().center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, window.plotBox()->mapToGlobal(at));
        QApplication::sendEvent(window.plotBox(), &click);
        QCOMPARE(shownEntries,
                 (QStringList{"CopyImage", "SaveImage", "ExportData", "ExportNetlist",
                              "ExportE24Netlist", "", "ReadCurve", "", "ToleranceAnalysis",
                              "BodeDiagram", "TimeResponse", "NoiseAnalysis", "AmplifierLimits"}));

        const struct {
            const char* entry;
            const char* file;
        } runs[] = {{"CopyImage", ""},
                    {"SaveImage", "grafico.png"},
                    {"SaveImage", "grafico.svg"},
                    {"ExportData", "grafico.csv"},
                    {"ExportNetlist", "filtro.cir"}};
        for (const auto& run : runs) {
            f.answer = f.path(QString::fromLatin1(run.file));
            Choose(window, run.entry);
        }
        QCOMPARE(f.files().size(), 4);
        QCOMPARE(f.messages, QStringList());
        QVERIFY(f.state->MagnitudeSamples.ToVector() == samples);
        QVERIFY(f.state->PlotMagnitudes == plotted);
        QVERIFY(SameBits(f.state->Freq, freq));
        QVERIFY(SameBits(f.state->MaxMagnitude, maxMagnitude));
        MoveMouseTo(window, 4321, 6789);
        QCOMPARE(readout(), before);
    }

    void netlistInNgspice_data() {
        QTest::addColumn<int>("decades");
        QTest::addColumn<bool>("custom");
        QTest::addColumn<double>("startHz");
        QTest::addColumn<double>("stopHz");
        QTest::newRow("Form4, 1 Hz to 1 kHz") << 3 << false << 1.0 << 1000.0;
        QTest::newRow("Form7, 1 Hz to 1 MHz") << 6 << false << 1.0 << 1e6;
        QTest::newRow("Form3, 100 Hz to 10 kHz") << 2 << true << 100.0 << 10000.0;
    }
    // The exported netlist runs unchanged in ngspice's batch mode, over the window's range,
    // and gives |Vo/Vi| and the phase of the program within 1e-6.
    void netlistInNgspice() {
        QFETCH(int, decades);
        QFETCH(bool, custom);
        QFETCH(double, startHz);
        QFETCH(double, stopHz);
        const QString ngspice = QStandardPaths::findExecutable(QStringLiteral("ngspice"));
        if (ngspice.isEmpty())
            QSKIP("ngspice is not installed (scripts/setup installs it)");
        ExportFixture f;
        PlotForm& window = custom ? f.plotExampleCustom(3, 3 + decades) : f.plotExample(decades);
        f.answer = f.path(QStringLiteral("filtro.cir"));
        Choose(window, "ExportNetlist");
        QCOMPARE(f.messages, QStringList());
        QVERIFY(QFileInfo::exists(f.answer));

        // The raw file in text form carries every value with 16 significant digits.
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SPICE_ASCIIRAWFILE"), QStringLiteral("1"));
        run.setProcessEnvironment(environment);
        run.setWorkingDirectory(f.folder.path());
        const QString raw = f.path(QStringLiteral("filtro.raw"));
        run.start(ngspice, {QStringLiteral("-b"), QStringLiteral("-r"), raw, f.answer});
        QVERIFY(run.waitForFinished(120000));
        const QByteArray output = run.readAllStandardOutput() + run.readAllStandardError();
        QVERIFY2(run.exitCode() == 0, output.constData());
        QVERIFY2(!output.contains("rror"), output.constData());

        const QList<QByteArray> lines = Contents(raw).split('\n');
        int variables = 0;
        int outIndex = -1;
        qsizetype values = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            if (line.startsWith("No. Variables:"))
                variables = line.mid(14).trimmed().toInt();
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() >= 2 && fields[1] == "v(out)")
                outIndex = fields[0].toInt();
            if (line == "Values:") {
                values = i + 1;
                break;
            }
        }
        QVERIFY(variables > 0 && outIndex > 0 && values > 0);

        const Circuit circuit = CircuitOf(*f.state);
        int points = 0;
        double first = 0;
        double last = 0;
        for (qsizetype i = values; i + variables <= lines.size(); i += variables) {
            // "index\tfrequency,0" then one "re,im" line per variable.
            const QList<QByteArray> frequencyLine = lines[i].simplified().split(' ');
            if (frequencyLine.size() < 2)
                break;
            const double frequency = Parse(frequencyLine[1].split(',')[0].toStdString());
            const QList<QByteArray> out = lines[i + outIndex].trimmed().split(',');
            const double re = Parse(out[0].toStdString());
            const double im = Parse(out[1].toStdString());
            const Response program = ComputeResponse(circuit, frequency);
            // The folded phase of the program, from the simulator's Vo/Vi.
            const double magnitude = std::hypot(re, im);
            const double phase = std::atan(im / re) * 180 / 3.14159265358979323846;
            const QByteArray where = "at " + QByteArray::number(frequency, 'g', 17) +
                                     " Hz: " + QByteArray::number(magnitude, 'g', 17) + ", " +
                                     QByteArray::number(phase, 'g', 17) + " vs " +
                                     QByteArray::number(program.Magnitude, 'g', 17) + ", " +
                                     QByteArray::number(program.PhaseDeg, 'g', 17);
            QVERIFY2(std::fabs(magnitude - program.Magnitude) <= 1e-6 * program.Magnitude,
                     where.constData());
            QVERIFY2(std::fabs(phase - program.PhaseDeg) <= 1e-6 * std::fabs(program.PhaseDeg),
                     where.constData());
            first = points == 0 ? frequency : first;
            last = frequency;
            ++points;
        }
        COMPARE_DOUBLE(first, startHz, 1e-12);
        COMPARE_DOUBLE(last, stopHz, 1e-9);
        QVERIFY2(points > decades * 100, qPrintable(QString::number(points)));
    }
};

int main(int argc, char** argv) {
#ifdef EXPORT_TEST_SCALE
    qputenv("QT_SCALE_FACTOR", QByteArray::number(EXPORT_TEST_SCALE));
#endif
    QApplication app(argc, argv);
    PlotExportTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_plot_export.moc"
