// SPDX-License-Identifier: MIT
// A cascade's ft, R, Avo and fc as the window "Filtro di ordine superiore" and "skfilter cascata"
// read them: checked in this order with the main window's messages, a zero refused with its own,
// then every value above 0; one message at most.

#include <QTest>

#include <string>
#include <vector>

#include "core/messages.h"
#include "core/window_commands.h"
#include "tests/support/std_string_testing.h"

// Feeds four field texts to ReadCascadeFields and compares both of its outputs: the messages sent
// through the callback, and the values, present only if the reading succeeded. Each data row pairs
// the texts with the exact list of messages expected, so a missing, additional or different
// message fails. The rows with two faults at once fix which check comes first.
Q_DECLARE_METATYPE(std::vector<std::string>)

class TestCascadeFields : public QObject {
    Q_OBJECT

private slots:
    void readsInOrder_data() {
        QTest::addColumn<std::string>("ft");
        QTest::addColumn<std::string>("r");
        QTest::addColumn<std::string>("avo");
        QTest::addColumn<std::string>("fc");
        QTest::addColumn<bool>("read");
        QTest::addColumn<std::vector<std::string>>("messages");
        using Messages = std::vector<std::string>;
        // The texts are wrapped in std::string because QTest requires a cell to have its column's
        // type, and a bare literal would not be stored as one.
        QTest::newRow("all given, fc in MHz")
            << std::string("1000") << std::string("10") << std::string("2E5") << std::string("3")
            << true << Messages{};
        QTest::newRow("empty ft, and R too: only ft's message")
            << std::string() << std::string() << std::string("2E5") << std::string("3") << false
            << Messages{messages::kFt.empty};
        QTest::newRow("invalid R")
            << std::string("1000") << std::string("10k") << std::string("2E5") << std::string("3")
            << false << Messages{messages::kR.invalid};
        QTest::newRow("zero Avo") << std::string("1000") << std::string("10") << std::string("0")
                                  << std::string("3") << false << Messages{messages::kZeroAvo};
        // The refusal of a zero covers all fields before any sign is looked at, so the zero in the
        // last field is reported ahead of the negative R before it. The next row has the same R
        // with a valid fc and gets the sign's message.
        QTest::newRow("zero fc after a negative R: fc's message first")
            << std::string("1000") << std::string("-10") << std::string("2E5") << std::string("0")
            << false << Messages{messages::kZeroFc};
        QTest::newRow("negative R")
            << std::string("1000") << std::string("-10") << std::string("2E5") << std::string("3")
            << false << Messages{kCascadeNeedsPositiveValues};
    }
    void readsInOrder() {
        QFETCH(std::string, ft);
        QFETCH(std::string, r);
        QFETCH(std::string, avo);
        QFETCH(std::string, fc);
        QFETCH(bool, read);
        QFETCH(std::vector<std::string>, messages);
        std::vector<std::string> shown;
        // The callback only appends to shown, which keeps the order and the number of the messages
        // for the comparison below.
        const std::optional<CascadeValues> values = ReadCascadeFields(
            {ft, r, avo, fc}, [&shown](const std::string& text) { shown.push_back(text); });
        QCOMPARE(shown, messages);
        QCOMPARE(values.has_value(), read);
        if (values) {
            QCOMPARE(values->ftHz, 1000.0);
            QCOMPARE(values->rKohm, 10.0);
            QCOMPARE(values->avo, 2e5);
            // fc is typed in MHz but returned in Hz, so "3" becomes 3e6; ft and R keep the units
            // they were typed in.
            QCOMPARE(values->fcHz, 3e6);
        }
    }
};

QTEST_APPLESS_MAIN(TestCascadeFields)
#include "tst_cascade_fields.moc"
