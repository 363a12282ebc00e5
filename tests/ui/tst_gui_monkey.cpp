// SPDX-License-Identifier: MIT
// A random walk over every window as the program runs them: the main window with its real
// modal message boxes (answered with OK as soon as they show) and the real plot windows.
// The walk types into every text box (long, non-ASCII, overflowing and malformed texts,
// huge and negative N), clicks every button, chooses in both lists, clicks the option
// buttons of the main window and of each plot window, moves the mouse over each Picture1,
// hides plot windows with "Chiudi", closes them from their title bars and plots again, and
// ends each run of the program with "Esci". After every action:
// - the command has shown at most one message, and only one that it can give;
// - no message box is left open;
// - every result caption of the main window is empty, a number of its form, "n.d." or ±∞;
// - every read-out text of every plot window is empty, a number with two decimals, "n.d."
//   or ±∞, and the tooltip of Picture1 reads "f= <frequency> ; <prefix><value>".
//
// Each row walks a fixed seed. SKFILTER_MONKEY_SEED walks another seed (in both locales)
// and SKFILTER_MONKEY_STEPS sets the number of actions of each walk. A failure prints the
// seed, the step and the actions since the start of the run of the program that failed.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/numeric_text.h"
#include "plot/cursor_readout.h"
#include "tests/support/form1_fixture.h"
#include "tests/support/monkey_inputs.h"
#include "tests/support/plot_windows_fixture.h"
#include "ui/forms/picture_box.h"
#include "ui/main_window/form1.h"
#include "ui/plots/plot_form.h"
#include "ui/plots/plot_windows.h"

namespace {

constexpr int kDefaultSteps = 8000;

const char* const kFields[] = {"Text1",  "Text2",  "Text4",  "Text6",  "Text7", "Text8",
                               "Text11", "Text12", "Text13", "Text14", "Text15"};
const char* const kOutputs[] = {"Label13", "Label19", "Label28", "Label35", "Label44", "Label50"};
const char* const kReadoutBoxes[] = {"Label18", "Label19", "Label20", "Label21"};

// The messages each button of the main window can give; any other action gives none.
std::map<QString, std::set<std::string>> MessagesOfCommands() {
    const auto pairs = [](std::initializer_list<const messages::FieldMessages*> list) {
        std::set<std::string> texts;
        for (const messages::FieldMessages* pair : list) {
            texts.insert(pair->empty);
            texts.insert(pair->invalid);
        }
        return texts;
    };
    std::set<std::string> design = pairs({&messages::kZ, &messages::kFt, &messages::kR});
    design.insert({messages::kZeroZ, messages::kZeroFt, messages::kZeroR});

    std::set<std::string> plot =
        pairs({&messages::kC1, &messages::kR1, &messages::kR2, &messages::kAvo, &messages::kFc,
               &messages::kC2, &messages::kN});
    plot.insert({messages::kZeroAvo, messages::kZeroFc, messages::kLargeN, messages::kSmallN});
    std::set<std::string> response = plot;
    response.merge(pairs({&messages::kF}));
    std::set<std::string> fixedPlot = plot;
    fixedPlot.insert(messages::kNoFixedRange);
    std::set<std::string> customPlot = plot;
    customPlot.insert({messages::kNoLowDecade, messages::kNoHighDecade, messages::kLowAboveHigh,
                       messages::kLowEqualsHigh});
    return {{"", {}},
            {"Command1", design},
            {"Command2", {}},
            {"Command3", {}},
            {"Command4", {}},
            {"Command5", fixedPlot},
            {"Command6", response},
            {"Command7", {}},
            {"Command8", customPlot},
            {"Command9", {}}};
}

// Texts beyond the everyday ones: overflowing, empty of digits, long and not ASCII.
QString HostileText(TextSource& random) {
    static const char* const kTexts[] = {"1e999",
                                         "-1e999",
                                         "-0",
                                         "..",
                                         "1..5",
                                         ".5.",
                                         "-.",
                                         "+-1",
                                         "1e+",
                                         "1E-400",
                                         "0.000000000000000000000000000001",
                                         "\u00BD",
                                         "\u221E",
                                         "-\u221E",
                                         "n.d.",
                                         "\u0661\u0662\u0663",
                                         "1\u0301",
                                         "\u200B1",
                                         "\U0001F600",
                                         "1\u00A0000",
                                         "\u00E8\u00E9"};
    switch (random.below(9)) {
    case 0:
        return QString(static_cast<qsizetype>(1 + random.below(20000)), QChar(0x221E));
    case 1:
        return QString(static_cast<qsizetype>(1 + random.below(20000)), QChar('.'));
    case 2:
        return QString(static_cast<qsizetype>(1 + random.below(33000)), QChar('1'));
    case 3:
        return QStringLiteral("1") + QString(2, QChar(0)) + QStringLiteral("2");
    case 4: // about 1e5 as typed, far longer than a line edit's usual limit
        return QString(99990, QChar('9')) + QStringLiteral("e-99985");
    default:
        return QString::fromUtf8(kTexts[random.below(std::size(kTexts))]);
    }
}

// N as typed: everyday counts most of the time, so that the sweeps stay short, and now and
// then one far out of range.
QString CountText(TextSource& random) {
    static const char* const kHuge[] = {"1000001",
                                        "2147483647",
                                        "2147483648",
                                        "-2147483649",
                                        "9e18",
                                        "-9e18",
                                        "1e10",
                                        "-1",
                                        "-1000000",
                                        "-0",
                                        "1e999",
                                        "-1e999",
                                        "99999999999999999999"};
    if (random.chance(20)) {
        return QString::fromLatin1(kHuge[random.below(std::size(kHuge))]);
    }
    return random.countText();
}

// A text as the list of actions shows it: long ones by their ends and their length.
QString Described(const QString& text) {
    QString shown = text.size() > 40 ? QStringLiteral("%1...%2 (%3 characters)")
                                           .arg(text.left(20), text.right(10))
                                           .arg(text.size())
                                     : text;
    shown.replace(QChar(0), QStringLiteral("\\0"));
    shown.replace(QChar('\n'), QStringLiteral("\\n"));
    shown.replace(QChar('\t'), QStringLiteral("\\t"));
    return QLatin1Char('\'') + shown + QLatin1Char('\'');
}

// Types text into box key by key, one character (a whole code point) a key, as a keyboard
// of any language would.
void TypeText(QWidget* box, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        i += length - 1;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);
    }
}

// Answers every message box with OK as soon as it shows, writing down its text, title and
// owner.
class MessageBoxAnswerer : public QObject {
public:
    struct Shown {
        std::string text;
        QString title;
        QWidget* parent;
    };
    std::vector<Shown> shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                shown.push_back(
                    {box->text().toStdString(), box->windowTitle(), box->parentWidget()});
                QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Ok)->click(); });
            }
        }
        return false;
    }
};

// One run of the program: its state, its plot windows and its main window.
struct ProgramRun {
    std::unique_ptr<AnalysisState> state = std::make_unique<AnalysisState>();
    std::unique_ptr<SweepCache> sweeps = std::make_unique<SweepCache>();
    std::unique_ptr<PlotWindows> windows = std::make_unique<PlotWindows>(*state, *sweeps);
    QPointer<Form1> form = new Form1(*state, *sweeps, windows.get());

    ProgramRun() { form->show(); }
    ~ProgramRun() {
        delete form.data();
        windows.reset();
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    template <typename T> T* control(const char* name) const {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    std::vector<PlotForm*> existingWindows() const {
        std::vector<PlotForm*> found;
        for (int decades = 1; decades <= 6; ++decades) {
            if (PlotForm* window = windows->existing(decades)) {
                found.push_back(window);
            }
        }
        return found;
    }
    std::vector<PlotForm*> visibleWindows() const {
        std::vector<PlotForm*> found;
        for (PlotForm* window : existingWindows()) {
            if (window->isVisible()) {
                found.push_back(window);
            }
        }
        return found;
    }
};

} // namespace

class GuiMonkeyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { PinLocale(QLocale::c()); }
    void walk_data();
    void walk();

private:
    MessageBoxAnswerer m_answerer;
};

void GuiMonkeyTest::initTestCase() {
    QApplication::setApplicationName(QStringLiteral("skfilter"));
    // The offscreen platform cannot raise windows or pass on size hints, and says so each
    // time; nothing else is kept from the log.
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context,
                                         const QString& text) {
        if (type == QtWarningMsg && text.startsWith(QLatin1String("This plugin does not support")))
            return;
        previous(type, context, text);
    });
    qApp->installEventFilter(&m_answerer);
}

void GuiMonkeyTest::walk_data() {
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<QLocale>("locale");
    bool seedGiven = false;
    const quint64 seed = qEnvironmentVariable("SKFILTER_MONKEY_SEED").toULongLong(&seedGiven, 0);
    if (seedGiven) {
        QTest::addRow("seed %llu, point locale", seed) << seed << EnglishLocale();
        QTest::addRow("seed %llu, comma locale", seed) << seed << ItalianLocale();
        return;
    }
    QTest::newRow("seed 1, point locale") << quint64(1) << EnglishLocale();
    QTest::newRow("seed 2, comma locale") << quint64(2) << ItalianLocale();
    QTest::newRow("seed 3, point locale") << quint64(3) << EnglishLocale();
    QTest::newRow("seed 4, comma locale") << quint64(4) << ItalianLocale();
}

void GuiMonkeyTest::walk() {
    QFETCH(quint64, seed);
    QFETCH(QLocale, locale);
    PinLocale(locale);
    bool stepsGiven = false;
    const int steps = qEnvironmentVariable("SKFILTER_MONKEY_STEPS").toInt(&stepsGiven);
    const int stepCount = stepsGiven && steps > 0 ? steps : kDefaultSteps;

    const QChar sep = locale.decimalPoint().at(0);
    const QString s = QRegularExpression::escape(QString(sep));
    const std::map<QString, QRegularExpression> results = ResultCaptionPatterns(sep);
    const QRegularExpression readoutNumber(QStringLiteral("^-?\\d+") + s +
                                           QStringLiteral("\\d\\d$"));
    const QStringList noValue{Q(nonfinite::kNoValue), Q(nonfinite::kPlusInfinity),
                              Q(nonfinite::kMinusInfinity)};
    const auto readoutText = [&](const QString& text) {
        return text.isEmpty() || noValue.contains(text) || readoutNumber.match(text).hasMatch();
    };
    const std::map<QString, std::set<std::string>> allowed = MessagesOfCommands();
    // The tooltip of Picture1 by the window's decade count: "f= " frequency " ; " the
    // prefix of either mode, and the value.
    std::map<int, QRegularExpression> tooltips;
    for (int decades = 1; decades <= 6; ++decades) {
        const auto prefix = [decades](ReadoutMode mode) {
            return QRegularExpression::escape(Q(ReadoutValuePrefix(decades, mode)));
        };
        tooltips[decades] =
            QRegularExpression(QStringLiteral("^f= (.*) ; (?:%1|%2)(.*)$")
                                   .arg(prefix(ReadoutMode::Modulus), prefix(ReadoutMode::Phase)));
    }

    TextSource random(seed);
    auto run = std::make_unique<ProgramRun>();
    int runLength = 0;               // actions until "Esci" ends this run of the program
    std::vector<QString> actions;    // since the start of this run
    std::map<QString, int> done;     // how often each kind of action ran to its end
    std::map<QString, qint64> spent; // microseconds per kind, for the summary
    std::vector<QString> planned;    // buttons to click next, in this order
    int plots = 0;                   // plot commands that drew
    const auto newRunLength = [&] { return 200 + static_cast<int>(random.below(2800)); };
    runLength = newRunLength();

    // On a failure: the seed, the step and the actions of this run, then the failure.
#define MONKEY_VERIFY(condition, what)                                                             \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            QString report = QStringLiteral("SKFILTER_MONKEY_SEED=%1 SKFILTER_MONKEY_STEPS=%2 "    \
                                            "reproduces this (%3); the actions since the start "   \
                                            "of this run of the program:")                         \
                                 .arg(seed)                                                        \
                                 .arg(step + 1)                                                    \
                                 .arg(QString::fromLatin1(QTest::currentDataTag()));               \
            for (std::size_t i = 0; i < actions.size(); ++i)                                       \
                report += QStringLiteral("\n  %1. %2").arg(i + 1).arg(actions[i]);                 \
            qInfo("%s", qPrintable(report));                                                       \
            QFAIL(                                                                                 \
                qPrintable(QStringLiteral("action %1, %2: %3").arg(step + 1).arg(action, what)));  \
        }                                                                                          \
    } while (false)

    for (int step = 0; step < stepCount; ++step) {
        m_answerer.shown.clear();
        QElapsedTimer clock;
        clock.start();
        QString action;
        QString command;  // the button of the main window clicked, if any
        QString kindName; // the kind of action, for the summary
        const bool last = step == stepCount - 1;

        const std::vector<PlotForm*> visible = run->visibleWindows();
        auto kind = random.below(100);
        if (visible.empty() && kind >= 68) {
            kind = 40; // no plot window to act on: a button of the main window instead
        }
        if (last || --runLength <= 0) {
            command = QStringLiteral("Command3");
        } else if (!planned.empty()) {
            command = planned.front();
            planned.erase(planned.begin());
        } else if (kind < 30) {
            const char* field = kFields[random.below(std::size(kFields))];
            QLineEdit* box = run->control<QLineEdit>(field);
            const bool count = qstrcmp(field, "Text15") == 0;
            const QString text = count               ? CountText(random)
                                 : random.chance(15) ? HostileText(random)
                                 : random.chance(50) ? random.plausibleText()
                                                     : random.anyText();
            // Short texts without control characters are typed key by key over the old
            // text; the others are pasted over it or put in whole with setText.
            static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f]"));
            if (text.size() <= 16 && !text.contains(control) && random.chance(50)) {
                box->setFocus();
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                if (text.isEmpty()) {
                    QTest::keyClick(box, Qt::Key_Delete);
                } else {
                    TypeText(box, text);
                }
                action = QStringLiteral("type %1 into %2").arg(Described(text), field);
                kindName = QStringLiteral("typing");
            } else if (random.chance(50)) {
                QGuiApplication::clipboard()->setText(text);
                box->setFocus();
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                action = QStringLiteral("paste %1 over the text of %2").arg(Described(text), field);
                kindName = QStringLiteral("paste");
                if (!text.contains(control) && text.size() <= box->maxLength()) {
                    MONKEY_VERIFY(box->text() == text,
                                  QStringLiteral("the box holds %1").arg(Described(box->text())));
                }
            } else {
                box->setText(text);
                action = QStringLiteral("put %1 into %2").arg(Described(text), field);
                kindName = QStringLiteral("setText");
            }
        } else if (kind < 34) {
            const int option = 1 + static_cast<int>(random.below(6));
            const QString name = QStringLiteral("Option%1").arg(option);
            QTest::mouseClick(run->form->findChild<QRadioButton*>(name), Qt::LeftButton);
            action = QStringLiteral("click %1").arg(name);
            kindName = QStringLiteral("Option");
        } else if (kind < 38) {
            const char* name = random.chance(50) ? "Combo1" : "Combo2";
            auto* list = run->control<QComboBox>(name);
            list->setCurrentIndex(static_cast<int>(random.below(list->count())));
            action = QStringLiteral("choose '%1' in %2").arg(list->currentText(), name);
            kindName = QString::fromLatin1(name);
        } else if (kind < 68) {
            // The plot commands more often than the others, so that the windows get used.
            static const char* const kButtons[] = {"Command1", "Command2", "Command4", "Command5",
                                                   "Command5", "Command5", "Command6", "Command7",
                                                   "Command8", "Command8", "Command8", "Command9"};
            command = QString::fromLatin1(kButtons[random.below(std::size(kButtons))]);
            // Now and then the way a user gets to a plot: the example values, the design,
            // its results into the verification fields, then a plot.
            if (command == QStringLiteral("Command9") && random.chance(70)) {
                planned = {QStringLiteral("Command1"), QStringLiteral("Command7")};
                if (random.chance(70)) {
                    planned.push_back(random.chance(50) ? QStringLiteral("Command5")
                                                        : QStringLiteral("Command8"));
                }
            }
        } else {
            PlotForm* window = visible[random.below(visible.size())];
            const QString name = QStringLiteral("Form%1").arg(window->decadeCount() + 1);
            if (kind < 75) {
                const QString option =
                    random.chance(50) ? QStringLiteral("Option1") : QStringLiteral("Option2");
                QTest::mouseClick(window->findChild<QRadioButton*>(option), Qt::LeftButton);
                action = QStringLiteral("click %1 of %2").arg(option, name);
                kindName = QStringLiteral("plot Option");
            } else if (kind < 93) {
                // Anywhere over the read-out scale, its edges included, now and then a little
                // beyond them.
                const auto coordinate = [&] {
                    if (random.chance(10)) {
                        return random.chance(50) ? 0.0 : kReadoutScale;
                    }
                    return static_cast<double>(random.below(11401)) - 200;
                };
                const double x = coordinate();
                const double y = coordinate();
                MoveMouseTo(*window, x, y);
                action = QStringLiteral("move the mouse to (%1, %2) over Picture1 of %3")
                             .arg(x)
                             .arg(y)
                             .arg(name);
                kindName = QStringLiteral("mouse move");
                const bool modulus = window->findChild<QRadioButton*>("Option1")->isChecked();
                MONKEY_VERIFY(LabelOf(window, modulus ? "Label19" : "Label21")->isVisible(),
                              QStringLiteral("the read-out value is not shown"));
            } else if (kind < 95) {
                QTest::mouseClick(window->findChild<QPushButton*>("Command1"), Qt::LeftButton);
                action = QStringLiteral("click Chiudi of %1").arg(name);
                kindName = QStringLiteral("Chiudi");
                MONKEY_VERIFY(window->isHidden(), QStringLiteral("Chiudi left the window open"));
                MONKEY_VERIFY(run->windows->existing(window->decadeCount()) == window,
                              QStringLiteral("Chiudi discarded the window"));
            } else {
                const int decades = window->decadeCount();
                window->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                action = QStringLiteral("close %1 from its title bar").arg(name);
                kindName = QStringLiteral("title bar close");
                // Often the next thing a user does: plot again, into a new window.
                if (random.chance(50)) {
                    planned = {random.chance(50) ? QStringLiteral("Command5")
                                                 : QStringLiteral("Command8")};
                }
                MONKEY_VERIFY(run->windows->existing(decades) == nullptr,
                              QStringLiteral("the closed window was not discarded"));
            }
        }
        if (!command.isEmpty()) {
            action = QStringLiteral("click %1 (%2)")
                         .arg(command, run->control<QPushButton>(qPrintable(command))->text());
            QTest::mouseClick(run->control<QPushButton>(qPrintable(command)), Qt::LeftButton);
        }
        actions.push_back(action);
        ++done[command.isEmpty() ? kindName : command];
        spent[command.isEmpty() ? kindName : command] += clock.nsecsElapsed() / 1000;

        // At most one message, one the command can give, in a box of the program over the
        // main window; none left open.
        const std::set<std::string>& expected =
            command.isEmpty() ? allowed.at(QString()) : allowed.at(command);
        MONKEY_VERIFY(m_answerer.shown.size() <= 1u,
                      QStringLiteral("%1 messages").arg(m_answerer.shown.size()));
        for (const MessageBoxAnswerer::Shown& message : m_answerer.shown) {
            MONKEY_VERIFY(expected.count(message.text) == 1,
                          QStringLiteral("message '%1'").arg(Q(message.text)));
            MONKEY_VERIFY(message.title == QStringLiteral("skfilter"),
                          QStringLiteral("message box titled '%1'").arg(message.title));
            MONKEY_VERIFY(message.parent == run->form.data(),
                          QStringLiteral("message box not over the main window"));
        }
        MONKEY_VERIFY(QApplication::activeModalWidget() == nullptr,
                      QStringLiteral("a modal window is left open"));

        if (command == QStringLiteral("Command3")) {
            // "Esci" discards the main window; the next run of the program starts afresh.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            MONKEY_VERIFY(run->form.isNull(), QStringLiteral("Esci left the main window"));
            // The plot windows that were open stay open.
            MONKEY_VERIFY(run->visibleWindows() == visible,
                          QStringLiteral("Esci changed the open plot windows"));
            run.reset();
            actions.clear();
            if (!last) {
                run = std::make_unique<ProgramRun>();
                runLength = newRunLength();
            }
            continue;
        }

        for (const char* name : kOutputs) {
            const QString caption = run->control<QLabel>(name)->text();
            MONKEY_VERIFY(caption.isEmpty() || noValue.contains(caption) ||
                              results.at(QString::fromLatin1(name)).match(caption).hasMatch(),
                          QStringLiteral("%1 shows '%2'").arg(name, caption));
        }
        const bool refused =
            !m_answerer.shown.empty() && m_answerer.shown.front().text != messages::kSmallN;
        if ((command == QStringLiteral("Command5") || command == QStringLiteral("Command8")) &&
            !refused) {
            const PlotForm* plotted = run->windows->existing(run->state->DecadeCount);
            MONKEY_VERIFY(plotted && plotted->isVisible(),
                          QStringLiteral("the plot window is not shown"));
            ++plots;
        }
        for (PlotForm* window : run->existingWindows()) {
            const QString name = QStringLiteral("Form%1").arg(window->decadeCount() + 1);
            for (const char* box : kReadoutBoxes) {
                const QString text = LabelOf(window, box)->text();
                MONKEY_VERIFY(readoutText(text),
                              QStringLiteral("%1 of %2 shows '%3'").arg(box, name, text));
            }
            const QString tooltip = window->plotBox()->toolTip();
            const QRegularExpression& form = tooltips.at(window->decadeCount());
            const QRegularExpressionMatch match = form.match(tooltip);
            MONKEY_VERIFY(
                tooltip.isEmpty() || (match.hasMatch() && readoutText(match.captured(1)) &&
                                      readoutText(match.captured(2))),
                QStringLiteral("the tooltip of Picture1 of %1 reads '%2'").arg(name, tooltip));
        }
    }
#undef MONKEY_VERIFY

    QString summary;
    for (const auto& [what, count] : done) {
        summary += QStringLiteral(" %1 %2 (%3 ms)").arg(what).arg(count).arg(spent[what] / 1000);
    }
    qInfo("%d actions, %d plots drawn:%s", stepCount, plots, qPrintable(summary));
    // A walk of the usual length reaches the plots and the plot windows, not only refusals.
    if (stepCount >= kDefaultSteps) {
        QVERIFY2(plots >= 200, "too few plots");
        for (const char* kind : {"mouse move", "plot Option", "Chiudi", "title bar close"})
            QVERIFY2(done[QString::fromLatin1(kind)] >= 20, kind);
    }
}

QTEST_MAIN(GuiMonkeyTest)
#include "tst_gui_monkey.moc"
