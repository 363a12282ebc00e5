// SPDX-License-Identifier: MIT
// The amplifier's section of the design file: a project with it is written as version 2 and
// reads back as it was; one without is version 1, byte for byte as before; a wrong section is
// refused with its reason.

#include <QtTest>

#include "files/project_file.h"

namespace {

// The project of the example with its plot choice, and nothing of the amplifier.
Project ExampleProject() {
    // The texts stand in the order of kProjectFields: zeta, ft, R, C1, C2, R1, R2, Avo, fc, f, N.
    // The loop runs over kProjectFields, so the array needs at least as many entries as that
    // table.
    Project project;
    const char* texts[] = {"0.707106781", "1000",   "10", "22.508", "11.254", "10",
                           "10",          "200000", "3",  "1000",   "1000"};
    for (std::size_t i = 0; i < kProjectFields.size(); ++i)
        project.fields[i] = QString::fromLatin1(texts[i]);
    // Three fixed decades, which kVersionOneFile holds as "decadi": 3. The two constants must be
    // changed together.
    project.plot = {PlotChoice::Kind::Fixed, 3, 0, 0};
    return project;
}

// The example as a version-1 file is written.
const QByteArray kVersionOneFile = QByteArrayLiteral(
    "{\n  \"formato\": \"skfilter-progetto\",\n  \"versione\": 1,\n  \"campi\": {\n"
    "    \"zeta\": \"0.707106781\",\n    \"ft\": \"1000\",\n    \"R\": \"10\",\n"
    "    \"C1\": \"22.508\",\n    \"C2\": \"11.254\",\n    \"R1\": \"10\",\n    \"R2\": \"10\",\n"
    "    \"Avo\": \"200000\",\n    \"fc\": \"3\",\n    \"f\": \"1000\",\n    \"N\": \"1000\"\n"
    "  },\n  \"grafico\": {\"decadi\": 3}\n}\n");

} // namespace

// Lets a QTest data column and QFETCH carry a Project. The macro specialises a Qt template, so it
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Project)

class ProjectAmplifierTest : public QObject {
    Q_OBJECT

private slots:
    void withoutTheSectionNothingChanges() {
        const Project project = ExampleProject();
        QCOMPARE(ProjectVersionOf(project), 1);
        // Compared byte for byte, so the indentation, the order of the keys and the final line
        // break count as well as the values.
        QCOMPARE(ProjectJson(project), kVersionOneFile);
        const std::optional<Project> read = ParseProject(kVersionOneFile, nullptr);
        QVERIFY(read);
        // The section must be absent, not merely empty: a project with an empty section is one of
        // version 2, as the last row of sectionRoundTrip shows.
        QVERIFY(!read->amplifier);
        QVERIFY(*read == project);
    }

    void sectionRoundTrip_data() {
        QTest::addColumn<Project>("project");
        Project part = ExampleProject();
        part.amplifier = OpAmpParameters{};
        part.amplifier->partName = "TL072";
        part.amplifier->outputResistance = "75";
        part.amplifier->slewRate = "13";
        part.amplifier->voltageNoise = "18";
        part.amplifier->offsetVoltage = "-3";
        QTest::newRow("a part and some figures") << part;
        Project typed = ExampleProject();
        // Drops the fixed range of the example, so the round trip also runs with the default plot
        // choice.
        typed.plot = {};
        typed.amplifier = OpAmpParameters{};
        typed.amplifier->inputCapacitance = "2.5";
        // The quotation marks have to be escaped in JSON and the plus-minus sign is not ASCII;
        // both must survive the trip.
        typed.amplifier->supply = "\u00B115 \"V\""; // typed texts are kept as they stand
        QTest::newRow("no part, texts as typed") << typed;
        Project empty = ExampleProject();
        // An optional that holds a value counts as a section even when none of its texts is
        // filled.
        empty.amplifier = OpAmpParameters{};
        QTest::newRow("the section with every text empty") << empty;
    }
    void sectionRoundTrip() {
        QFETCH(Project, project);
        const QByteArray json = ProjectJson(project);
        QCOMPARE(ProjectVersionOf(project), 2);
        QVERIFY(json.contains("\"versione\": 2,"));
        // The name is the one key that depends on its content: it is written only when partName is
        // not empty.
        QCOMPARE(json.contains("\"nome\""), !project.amplifier->partName.empty());
        // Each figure is written exactly once, an empty one too. The pattern includes both
        // quotation marks and the colon, so a longer key with the same ending does not count.
        for (const OpAmpParameterRow& row : OpAmpParameterRows())
            QCOMPARE(json.count(QByteArray("\"") + row.key + "\": "), 1);
        QString reason;
        const std::optional<Project> read = ParseProject(json, &reason);
        QVERIFY2(read, qPrintable(reason));
        // The prefix check below ends four characters before "grafico", which drops the comma, the
        // line break and two spaces. It thus stops at the brace that closes "campi", and whatever
        // follows the fields may differ.
        QVERIFY(*read == project);
        // The fields are written as a version-1 file writes them.
        QVERIFY(json.startsWith(kVersionOneFile.left(kVersionOneFile.indexOf("\"grafico\"") - 4)
                                    .replace("\"versione\": 1", "\"versione\": 2")));
    }

    void wrongSectionsAreRefused_data() {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a list") << QByteArray("[]")
                                << "la chiave \u00ABamplificatore\u00BB deve essere un oggetto";
        // The figures are kept as typed texts, so a bare JSON number is refused even though it
        // could be converted.
        QTest::newRow("a figure as a number")
            << QByteArray("{\"ro\": 75}")
            << "il valore di \u00ABamplificatore.ro\u00BB deve essere un testo";
        // A null is not the same as a missing key, which missingKeysReadAsEmptyTexts shows to be
        // accepted.
        QTest::newRow("the name null")
            << QByteArray("{\"nome\": null}")
            << "il valore di \u00ABamplificatore.nome\u00BB deve essere un testo";
    }
    void wrongSectionsAreRefused() {
        QFETCH(QByteArray, section);
        QFETCH(QString, reason);
        // The format and the version are valid and "campi" is left out, so the section under test
        // is the only cause for a refusal.
        const QByteArray contents = "{\"formato\": \"skfilter-progetto\", \"versione\": 2, "
                                    "\"amplificatore\": " +
                                    section + "}";
        QString why;
        QVERIFY(!ParseProject(contents, &why));
        QCOMPARE(why, reason);
    }

    void missingKeysReadAsEmptyTexts() {
        // "ignota" holds a number, which would be refused under a known key such as "ro"; under an
        // unknown key it is passed over.
        const QByteArray contents = "{\"formato\": \"skfilter-progetto\", \"versione\": 2, "
                                    "\"amplificatore\": {\"en\": \"4\", \"ignota\": 1}}";
        const std::optional<Project> read = ParseProject(contents, nullptr);
        QVERIFY(read && read->amplifier);
        OpAmpParameters expected;
        expected.voltageNoise = "4";
        QVERIFY(*read->amplifier == expected);
    }
};

// Creates no application object: the tests work on values and byte arrays, with no window and no
// event loop.
QTEST_APPLESS_MAIN(ProjectAmplifierTest)
#include "tst_project_amplifier.moc"
