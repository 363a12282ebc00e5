// SPDX-License-Identifier: MIT
// A randomised walk over the main window with real plot windows: random texts in the fields,
// random options and list items, random clicks on every button but "Esci". After each step
// the window must still make sense: one message at most, only the program's own messages,
// result captions that are well-formed numbers or the texts for "no value", results that
// agree with the transfer function evaluated afresh, and nothing left behind by a refusal.

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>
#include <complex>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/frequency_sweep.h"
#include "core/messages.h"
#include "core/numeric_text.h"
#include "tests/support/form1_fixture.h"
#include "tests/support/monkey_inputs.h"
#include "tests/support/plot_windows_fixture.h"
#include "ui/forms/controls.h"
#include "ui/plots/plot_windows.h"

namespace {

const char* const kFields[] = {"Text1",  "Text2",  "Text4",  "Text6",  "Text7", "Text8",
                               "Text11", "Text12", "Text13", "Text14", "Text15"};
const char* const kButtons[] = {"Command1", "Command2", "Command4", "Command5",
                                "Command6", "Command7", "Command8", "Command9"};
const char* const kOutputs[] = {"Label13", "Label19", "Label28", "Label35", "Label44", "Label50"};

// |Vo/Vi| and the folded phase, in long double, from the closed form
// G = 1 / ((1 + 1/A)·D − jωR1C1); NaN where it has no value.
struct LongResponse {
    long double magnitude;
    long double phase;
};

LongResponse ExpectedResponse(long double f, const AnalysisState& s) {
    using C = std::complex<long double>;
    const long double w = f * 6.28318530717958L;
    const long double r1 = s.R1, r2 = s.R2, c1 = s.C1, c2 = s.C2;
    const C d(1 - w * w * c1 * c2 * r1 * r2, w * (r1 * c1 + r1 * c2 + r2 * c2));
    const C inverseGain(1 / static_cast<long double>(s.Avo), f / static_cast<long double>(s.Fc));
    const C divisor = (1.0L + inverseGain) * d - C(0, w * r1 * c1);
    const long double nan = std::nanl("");
    if (!std::isfinite(divisor.real()) || !std::isfinite(divisor.imag()) || divisor == C(0, 0))
        return {nan, nan};
    const C g = 1.0L / divisor;
    const long double phase = g.real() == 0
                                  ? (g.imag() > 0   ? 90.0L
                                     : g.imag() < 0 ? -90.0L
                                                    : 0)
                                  : std::atan(g.imag() / g.real()) * 180 / 3.14159265358979L;
    return {std::abs(g), phase};
}

struct Shown {
    bool isNumber = false;
    double value = 0;
};

// The caption as a number, when it is one (with the locale's separator).
Shown Read(const QString& caption, QChar separator) {
    QString text = caption;
    text.replace(separator, QChar('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    return {ok, value};
}

} // namespace

class Form1MonkeyTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { PinLocale(QLocale::c()); }

    void randomWalk_data() {
        QTest::addColumn<quint64>("seed");
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("seed 1, point locale") << quint64(1) << EnglishLocale();
        QTest::newRow("seed 2, comma locale") << quint64(2) << ItalianLocale();
        QTest::newRow("seed 20240611, comma locale") << quint64(20240611) << ItalianLocale();
        QTest::newRow("seed 77, point locale") << quint64(77) << EnglishLocale();
    }
    void randomWalk();
    void sameTextsOnEveryCompiler();
};

// A seed gives the same walk whichever compiler and library built the test: the generator is
// defined to the bit by the C++ standard and every draw is sequenced. The first texts of seed 1,
// pinned.
void Form1MonkeyTest::sameTextsOnEveryCompiler() {
    TextSource random(1);
    QStringList texts;
    for (int i = 0; i < 6; ++i)
        texts << random.plausibleText();
    texts << random.anyText() << random.anyText() << random.countText() << random.countText();
    QCOMPARE(texts, (QStringList{"685e-1", "835e-1", "636e1", "708e2", "912", "658", "-7.1961e4",
                                 "\u221E9a037a", "1000", "1000"}));
}

void Form1MonkeyTest::randomWalk() {
    QFETCH(quint64, seed);
    QFETCH(QLocale, locale);
    PinLocale(locale);
    const QChar sep = locale.decimalPoint().at(0);
    const std::set<std::string> known = KnownMessages();

    const std::map<QString, QRegularExpression> patterns = ResultCaptionPatterns(sep);
    const QStringList noValue{Q(nonfinite::kNoValue), Q(nonfinite::kPlusInfinity),
                              Q(nonfinite::kMinusInfinity)};

    AnalysisState state;
    SweepCache sweeps;
    PlotWindows windows(state, sweeps);
    bool suggested = false; // Text4 turned blue once
    std::vector<std::string> shown;
    QPointer<Form1> form;
    const auto newForm = [&] {
        delete form.data();
        form = new Form1(state, sweeps, &windows);
        form->setMessageFunction([&shown](const std::string& text) { shown.push_back(text); });
        suggested = false; // a new window starts with black text in Text4
    };
    newForm();
    const auto box = [&](const char* name) {
        return form->findChild<QLineEdit*>(QString::fromLatin1(name));
    };
    const auto label = [&](const char* name) {
        return form->findChild<QLabel*>(QString::fromLatin1(name));
    };
    const auto visibleWindows = [&] {
        std::set<int> visible;
        for (int decades = 1; decades <= 6; ++decades)
            if (const PlotForm* window = windows.existing(decades); window && window->isVisible())
                visible.insert(decades);
        return visible;
    };

    TextSource random(seed);
    std::map<QString, int> successes; // commands that ran to their results
    int comparedResults = 0;          // verification results checked against the response
    QElapsedTimer clock;
    clock.start();
    constexpr int kSteps = 2000;
    for (int step = 0; step < kSteps; ++step) {
        // A fresh window now and then, so that lists with nothing chosen come back.
        if (step % 700 == 699)
            newForm();
        shown.clear();
        std::map<QString, QString> before;
        for (const char* name : kOutputs)
            before[name] = label(name)->text();
        const std::set<int> visibleBefore = visibleWindows();
        QString action;

        const auto kind = random.below(10);
        const char* button = nullptr;
        if (kind < 4) {
            const char* field = kFields[random.below(std::size(kFields))];
            const QString text = qstrcmp(field, "Text15") == 0 ? random.countText()
                                 : random.chance(50)           ? random.plausibleText()
                                                               : random.anyText();
            box(field)->setText(text);
            action = QStringLiteral("%1 = '%2'").arg(field, text.left(40));
        } else if (kind == 4) {
            const int option = 1 + static_cast<int>(random.below(6));
            QTest::mouseClick(
                form->findChild<QRadioButton*>(QStringLiteral("Option%1").arg(option)),
                Qt::LeftButton);
            action = QStringLiteral("Option%1").arg(option);
        } else if (kind == 5) {
            const char* name = random.chance(50) ? "Combo1" : "Combo2";
            auto* list = form->findChild<QComboBox*>(QString::fromLatin1(name));
            list->setCurrentIndex(static_cast<int>(random.below(list->count())));
            action = QStringLiteral("%1 = '%2'").arg(name, list->currentText());
        } else {
            button = kButtons[random.below(std::size(kButtons))];
            action = QString::fromLatin1(button);
            QTest::mouseClick(form->findChild<QPushButton*>(QString::fromLatin1(button)),
                              Qt::LeftButton);
        }
        QString where = QStringLiteral("step %1: %2").arg(step).arg(action);
        if (button)
            for (const char* name : kFields)
                where += QStringLiteral(" %1='%2'").arg(name, box(name)->text().left(30));

        // One message at most, and only the program's own.
        QVERIFY2(shown.size() <= (button ? 1u : 0u), qPrintable(where));
        for (const std::string& message : shown)
            QVERIFY2(known.count(message) == 1, qPrintable(where + ": " + Q(message)));
        const bool refused = !shown.empty() && shown.front() != messages::kSmallN;
        if (!shown.empty() && button && qstrcmp(button, "Command1") != 0 &&
            Q(shown.front()).startsWith(QStringLiteral("Hai")) == false &&
            Q(shown.front()).startsWith(QStringLiteral("Errore")) == false)
            QVERIFY2(state.MessageText == shown.front(), qPrintable(where));

        for (const char* name : kOutputs) {
            const QString caption = label(name)->text();
            QVERIFY2(caption.isEmpty() || noValue.contains(caption) ||
                         patterns.at(name).match(caption).hasMatch(),
                     qPrintable(where + ": " + name + " '" + caption + "'"));
        }
        QVERIFY2(state.SampleCount <= kMaxSampleCount, qPrintable(where));
        if (suggested)
            QCOMPARE(forms::TextColour(box("Text4")), QColor(0, 0, 255));

        if (!button)
            continue;
        const QString b = QString::fromLatin1(button);
        if (b == "Command4")
            suggested = true;
        if (!refused)
            ++successes[b];
        // A refusal leaves every result caption as it was and shows no new window.
        if (refused) {
            for (const char* name : kOutputs)
                QVERIFY2(label(name)->text() == before[name], qPrintable(where + ": " + name));
            for (int decades : visibleWindows())
                QVERIFY2(visibleBefore.count(decades) == 1, qPrintable(where));
        }
        if (b == "Command2") {
            for (const char* name : {"Label13", "Label19", "Label35", "Label44", "Label50"})
                QVERIFY2(label(name)->text().isEmpty(), qPrintable(where));
            QCOMPARE(label("Label28")->text(), before["Label28"]);
        }
        if (b == "Command5")
            QCOMPARE(state.CustomRange, std::int16_t(0));
        if (b == "Command8")
            QCOMPARE(state.CustomRange, std::int16_t(1));
        if ((b == "Command5" || b == "Command8") && !refused)
            QVERIFY2(visibleWindows().count(state.DecadeCount) == 1, qPrintable(where));

        // The verification's results agree with the transfer function at f.
        if (b == "Command6" && !refused) {
            const double f = ReadNumber(box("Text14")->text().toStdString());
            const LongResponse expected = ExpectedResponse(f, state);
            const Shown modulus = Read(label("Label35")->text(), sep);
            const Shown phase = Read(label("Label44")->text(), sep);
            const auto message = [&](const char* what, double value, long double wanted) {
                return qPrintable(where + QStringLiteral(": %1 shows %2, expected %3")
                                              .arg(what)
                                              .arg(value, 0, 'g', 15)
                                              .arg(static_cast<double>(wanted), 0, 'g', 15));
            };
            if (modulus.isNumber) {
                ++comparedResults;
                QVERIFY2(std::isfinite(expected.magnitude),
                         message("|Vo/Vi|", modulus.value, expected.magnitude));
                QVERIFY2(std::fabs(modulus.value - expected.magnitude) <=
                             0.0051 + 1e-9 * expected.magnitude,
                         message("|Vo/Vi|", modulus.value, expected.magnitude));
            }
            if (phase.isNumber) {
                QVERIFY2(!std::isnan(expected.phase),
                         message("phase", phase.value, expected.phase));
                QVERIFY2(std::fabs(phase.value) <= 90, message("phase", phase.value, 0));
                // Where Re G is about to change sign the two precisions may fold differently.
                // A G below about 1e-150 comes out of the divisions as exactly 0 (the squared
                // modulus of its divisor overflows), and a zero result has the phase 0.
                if (std::fabs(expected.phase) < 89.9L && expected.magnitude > 1e-150L)
                    QVERIFY2(std::fabs(phase.value - expected.phase) <= 0.0051L + 1e-9L,
                             message("phase", phase.value, expected.phase));
            }
            const Shown largest = Read(label("Label50")->text(), sep);
            if (state.SampleCount < 1)
                QCOMPARE(label("Label50")->text(), Q(nonfinite::kNoValue));
            else if (largest.isNumber)
                QVERIFY2(largest.value >= 0, qPrintable(where));
        }
    }
    qInfo("%d steps in %lld ms; results of Calcola %d, Calcola modulo e fase %d, fixed plots %d, "
          "custom plots %d",
          kSteps, static_cast<long long>(clock.elapsed()), successes["Command1"],
          successes["Command6"], successes["Command5"], successes["Command8"]);
    // The walk reached the results, not only the refusals: each command drew or showed its
    // results, and a verification result was a number that the checks above compared. How
    // often is up to the seed.
    for (const char* command : {"Command1", "Command5", "Command6", "Command8"})
        QVERIFY2(successes[command] >= 1, command);
    QVERIFY(comparedResults >= 1);
    delete form.data();
}

QTEST_MAIN(Form1MonkeyTest)
#include "tst_form1_monkey.moc"
