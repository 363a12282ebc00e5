// SPDX-License-Identifier: MIT
// The cascade's section "ordine_superiore" of the design file: written only with a cascade,
// which makes the file one of versione 2, and read back as it was written.

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "files/project_file.h"

namespace {

// Puts the section in as it is given, without checking it, so a test can pass JSON that
// ProjectJson would not write.
QByteArray VersionTwoFile(const QByteArray& section) {
    return "{\"formato\": \"skfilter-progetto\", \"versione\": 2, \"campi\": {\"ft\": \"1000\"},"
           " \"ordine_superiore\": " +
           section + "}";
}

// The field "ft" is a text of its own, apart from the ftHz of the cascade. The choice is taken by
// value and moved into the project.
Project WithCascade(CascadeChoice choice) {
    Project project;
    project.field("ft") = QStringLiteral("2500");
    project.plot = {PlotChoice::Kind::Fixed, 4, 0, 0};
    project.cascade = std::move(choice);
    return project;
}

} // namespace

// Needed for the CascadeChoice column and its QFETCH, and placed at global scope because the macro
// specialises a Qt template.
Q_DECLARE_METATYPE(CascadeChoice)

class TestProjectCascade : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data() {
        QTest::addColumn<CascadeChoice>("choice");
        CascadeChoice bessel;
        bessel.approximation = Approximation::Bessel;
        bessel.order = 7;
        // Has 17 significant digits, as many as a double may need to come back unchanged; a writer
        // that rounds to fewer would fail here.
        bessel.ftHz = 2500.1234567890123;
        bessel.rKohm = 4.7;
        // The three numbers 0 to 2 in an order that is not rising, so a reader that sorted or
        // renumbered them would be noticed.
        bessel.stageOrder = {2, 0, 1};
        bessel.series = ESeries::E96;
        QTest::newRow("bessel 7, reordered, E96") << bessel;
        CascadeChoice chebyshev;
        chebyshev.approximation = Approximation::Chebyshev;
        chebyshev.order = 10;
        // The sum is 0.30000000000000004 as a double, not 0.3. Written with 15 or 16 digits it
        // would come back as 0.3 and the comparison would fail.
        chebyshev.rippleDb = 0.1 + 0.2;
        chebyshev.ftHz = 1e-3;
        chebyshev.series = ESeries::E12;
        QTest::newRow("chebyshev 10, ripple of 17 digits") << chebyshev;
        CascadeChoice riley;
        riley.approximation = Approximation::LinkwitzRiley;
        // The ripple, the frequency, the resistance and the series keep their defaults, so these
        // are written and read back as well.
        riley.order = 2;
        QTest::newRow("linkwitz-riley 2") << riley;
    }

    // Every value comes back bit for bit, in a file of versione 2.
    void roundTrip() {
        QFETCH(CascadeChoice, choice);
        const Project project = WithCascade(choice);
        const QByteArray json = ProjectJson(project);
        // The JSON parser of Qt looks at the file first, so an error that writer and reader had in
        // common would still show in the version or the key.
        const QJsonObject root = QJsonDocument::fromJson(json).object();
        QCOMPARE(root.value(QLatin1String("versione")).toInt(), 2);
        QVERIFY(root.value(QLatin1String("ordine_superiore")).isObject());
        QString reason;
        const std::optional<Project> read = ParseProject(json, &reason);
        QVERIFY2(read, qPrintable(reason));
        // Checked before the dereference: reading could succeed and yet leave the cascade out.
        QVERIFY(read->cascade);
        QVERIFY(*read->cascade == choice);
        QVERIFY(*read == project);
    }

    // Without a cascade the file is the one of versione 1 it always was.
    void withoutCascadeStaysVersionOne() {
        // WithCascade({}) stores a cascade of default values, which is still a cascade; only
        // reset() takes it away.
        Project project = WithCascade({});
        project.cascade.reset();
        const QByteArray json = ProjectJson(project);
        // The comma belongs to the pattern, so a version such as 10 would not match.
        QVERIFY(json.contains("\"versione\": 1,"));
        QVERIFY(!json.contains("ordine_superiore"));
        const std::optional<Project> read = ParseProject(json, nullptr);
        QVERIFY(read && !read->cascade);
        QVERIFY(*read == project);
    }

    // In a file of versione 1 the key is unknown, and ignored like any other.
    void versionOneIgnoresTheSection() {
        // The type "kaputt" would be refused in version 2, like "cauer" in refused_data. That the
        // file is read therefore shows that the section was not examined.
        QByteArray file = VersionTwoFile("{\"tipo\": \"kaputt\"}");
        file.replace("\"versione\": 2", "\"versione\": 1");
        QString reason;
        const std::optional<Project> read = ParseProject(file, &reason);
        QVERIFY2(read, qPrintable(reason));
        QVERIFY(!read->cascade);
        // The other parts of the file are still read; only the section is passed over.
        QCOMPARE(read->field("ft"), QStringLiteral("1000"));
    }

    // Missing keys take the defaults of a new cascade; unknown keys are ignored.
    void missingKeysTakeDefaults() {
        const std::optional<Project> read =
            ParseProject(VersionTwoFile("{\"ordine\": 3, \"colore\": [1]}"), nullptr);
        QVERIFY(read && read->cascade);
        // The expected value starts from a default CascadeChoice, so the test follows the defaults
        // if they change.
        CascadeChoice expected;
        expected.order = 3;
        QVERIFY(*read->cascade == expected);
    }

    // The reasons are fragments, looked for with contains(). A value of the wrong kind is reported
    // with its key; values of the right kind that do not fit together give "non descrive un
    // filtro".
    void refused_data() {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not an object") << QByteArray("[4]") << "deve essere un oggetto";
        QTest::newRow("type not a text")
            << QByteArray("{\"tipo\": 4}")
            << "\u00ABordine_superiore.tipo\u00BB deve essere un testo";
        QTest::newRow("unknown type")
            << QByteArray("{\"tipo\": \"cauer\"}")
            << "\u00ABordine_superiore.tipo\u00BB deve essere butterworth, bessel";
        QTest::newRow("order as a text")
            << QByteArray("{\"ordine\": \"4\"}")
            << "\u00ABordine_superiore.ordine\u00BB deve essere un numero";
        QTest::newRow("order not whole")
            << QByteArray("{\"ordine\": 4.5}")
            << "\u00ABordine_superiore.ordine\u00BB deve essere un numero intero";
        // One above an order that is accepted: roundTrip_data passes 10.
        QTest::newRow("order 11") << QByteArray("{\"ordine\": 11}") << "non descrive un filtro";
        // An odd order is not wrong in itself, as Bessel of order 7 passes in roundTrip_data; it
        // is refused together with this type.
        QTest::newRow("linkwitz-riley odd")
            << QByteArray("{\"tipo\": \"linkwitz-riley\", \"ordine\": 5}")
            << "non descrive un filtro";
        QTest::newRow("chebyshev ripple 5")
            << QByteArray("{\"tipo\": \"chebyshev\", \"ripple_db\": 5}")
            << "non descrive un filtro";
        // A null is refused, while leaving the key out gives the default.
        QTest::newRow("ft null") << QByteArray("{\"ft\": null}")
                                 << "\u00ABordine_superiore.ft\u00BB deve essere un numero";
        QTest::newRow("R 0") << QByteArray("{\"R\": 0}") << "non descrive un filtro";
        QTest::newRow("stage order not a list")
            << QByteArray("{\"ordine_stadi\": 1}") << "deve essere un elenco di numeri interi";
        // A negative number gets the message for a wrong list, not the one for an impossible
        // filter.
        QTest::newRow("stage order negative") << QByteArray("{\"ordine_stadi\": [-1, 0]}")
                                              << "deve essere un elenco di numeri interi";
        // Order 4 with a list of two numbers, where 1 comes twice and 0 is missing.
        QTest::newRow("stage order repeated")
            << QByteArray("{\"ordine\": 4, \"ordine_stadi\": [1, 1]}") << "non descrive un filtro";
        QTest::newRow("unknown series")
            << QByteArray("{\"serie\": \"E6\"}")
            << "\u00ABordine_superiore.serie\u00BB deve essere E12, E24 o E96";
    }

    void refused() {
        QFETCH(QByteArray, section);
        QFETCH(QString, reason);
        QString why;
        QVERIFY(!ParseProject(VersionTwoFile(section), &why));
        // Prints the full reason on failure, since the row holds only a part of it.
        QVERIFY2(why.contains(reason), qPrintable(why));
    }
};

// Runs with a core application only, as no widget is created.
QTEST_GUILESS_MAIN(TestProjectCascade)
#include "tst_project_cascade.moc"
