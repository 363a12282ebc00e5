// SPDX-License-Identifier: MIT
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "files/whole_file.h"
#include "tests/support/form1_fixture.h"
#include "tests/support/pinned_locale.h"
#include "tests/support/program_run.h"

namespace {

const QString kShortWrite =
    QStringLiteral("il disco \u00E8 pieno o la scrittura si \u00E8 interrotta");
const QString kNoSpace = QStringLiteral("lo spazio sul disco non basta");

// Files may grow to this many bytes in the process that calls it: a write past it stores what
// fits and reports the short count, as a disk does that fills up in the middle of a file.
// SIGXFSZ is ignored, so the write fails instead of ending the process; both carry over exec.
void LimitFileSize(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

constexpr rlim_t kSmallLimit = 16; // bytes: less than any design, netlist or picture

// The size limit for this process while it lives.
class FileSizeLimit {
public:
    FileSizeLimit() {
        getrlimit(RLIMIT_FSIZE, &m_before);
        LimitFileSize(kSmallLimit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_before); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_before{};
};

// A tmpfs of 64 KiB mounted on a folder of its own, for a disk that is really full; mounting
// needs the right to, which a test run may not have.
class SmallFileSystem {
public:
    SmallFileSystem() {
        if (::mount("tmpfs", QFile::encodeName(m_folder.path()).constData(), "tmpfs",
                    MS_NOSUID | MS_NODEV, "size=64k") != 0)
            m_refusal = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallFileSystem() {
        if (m_refusal.isEmpty())
            ::umount2(QFile::encodeName(m_folder.path()).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    // Empty when mounted, or why not.
    QString refusal() const { return m_refusal; }
    QString filePath(const QString& name) const { return m_folder.filePath(name); }
    // Takes every byte that is left.
    void fill() const {
        QFile filler(filePath(QStringLiteral("riempimento")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            qFatal("cannot fill the file system");
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
    }

private:
    QTemporaryDir m_folder;
    QString m_refusal;
};

enum class FullDisk { SizeLimit, SmallFileSystem };

QByteArray Contents(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void Write(const QString& path, const QByteArray& contents) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The names in folder, sorted, nodes included.
QStringList Names(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

const QStringList kCircuit{"--c1", "22.508", "--c2",  "11.254", "--r1", "10",
                           "--r2", "10",     "--avo", "200000", "--fc", "3"};

// The folder of a test's files: a tmpfs that is full, or an ordinary folder with the size
// limit, set by the caller for the process that writes.
struct FullDiskPlace {
    std::unique_ptr<SmallFileSystem> small;
    QTemporaryDir plain;
    QString folder;

    explicit FullDiskPlace(FullDisk how) {
        if (how == FullDisk::SmallFileSystem) {
            small = std::make_unique<SmallFileSystem>();
            folder = small->filePath(QString());
        } else {
            folder = plain.path();
        }
    }
    QString refusal() const { return small ? small->refusal() : QString(); }
    QString filePath(const QString& name) const { return QDir(folder).filePath(name); }
    void fill() const {
        if (small)
            small->fill();
    }
};

} // namespace

Q_DECLARE_METATYPE(FullDisk)

// Files written whole or not at all, whatever the disk does, and nodes written where they are.
class WholeFileTest : public QObject {
    Q_OBJECT

    // Rows: a new file and an existing one, on a disk that fills up (the size limit) and on one
    // that is full (a tmpfs).
    static void fullDiskRows() {
        QTest::addColumn<FullDisk>("how");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("reason");
        QTest::newRow("new file, disk fills up") << FullDisk::SizeLimit << false << kShortWrite;
        QTest::newRow("existing file, disk fills up") << FullDisk::SizeLimit << true << kShortWrite;
        QTest::newRow("new file, full tmpfs") << FullDisk::SmallFileSystem << false << kNoSpace;
        QTest::newRow("existing file, full tmpfs") << FullDisk::SmallFileSystem << true << kNoSpace;
    }

private slots:
    void initTestCase() { PinPointLocale(); }

    void windowSaveRefused_data() { fullDiskRows(); }
    // "Salva progetto" of an opened design and "Salva progetto con nome…" of a new one: the
    // message with its reason, the old file as it was, no name taken into the title.
    void windowSaveRefused() {
        QFETCH(FullDisk, how);
        QFETCH(bool, existing);
        QFETCH(QString, reason);
        const FullDiskPlace place(how);
        if (!place.refusal().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no tmpfs can be mounted here: ") + place.refusal()));
        const QString path = place.filePath(QStringLiteral("progetto.skf"));
        Form1Fixture fixture;
        fixture.form->setSaveFileDialog(
            [&path](QWidget*, const SaveDialogRequest&) { return path; });
        QByteArray before;
        if (existing) {
            fixture.form->saveProjectAs();
            QCOMPARE(fixture.messages.size(), std::size_t(0));
            before = Contents(path);
            QVERIFY(!before.isEmpty());
        }
        const QString title = fixture.form->windowTitle();
        fixture.setText(QStringLiteral("Text2"), QStringLiteral("4321"));
        place.fill();
        {
            const std::unique_ptr<FileSizeLimit> limit =
                how == FullDisk::SizeLimit ? std::make_unique<FileSizeLimit>() : nullptr;
            if (existing)
                fixture.form->saveProject();
            else
                fixture.form->saveProjectAs();
        }
        QCOMPARE(fixture.messages,
                 std::vector<std::string>{WriteFailureMessage(path, reason).toStdString()});
        QCOMPARE(QFile::exists(path), existing);
        QCOMPARE(Contents(path), before);
        QCOMPARE(fixture.form->windowTitle(), title);
        QVERIFY(!Names(place.folder).join(u' ').contains(QStringLiteral("progetto.skf.")));
    }

    void commandLineOutRefused_data() { fullDiskRows(); }
    // --out of the command line on the same disks: exit 1, the message, the old file intact.
    void commandLineOutRefused() {
        QFETCH(FullDisk, how);
        QFETCH(bool, existing);
        QFETCH(QString, reason);
        const FullDiskPlace place(how);
        if (!place.refusal().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no tmpfs can be mounted here: ") + place.refusal()));
        const QString path = place.filePath(QStringLiteral("filtro.cir"));
        const QByteArray before = existing ? QByteArrayLiteral("* la netlist di prima\n") : "";
        if (existing)
            Write(path, before);
        place.fill();
        const ProgramRun run =
            RunWithoutDisplay(QStringList{"netlist", "--out", path} + kCircuit, QString(), [how] {
                if (how == FullDisk::SizeLimit)
                    LimitFileSize(kSmallLimit);
            });
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err,
                 QStringLiteral("skfilter netlist: %1\n").arg(WriteFailureMessage(path, reason)));
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(QFile::exists(path), existing);
        QCOMPARE(Contents(path), before);
        QVERIFY(!Names(place.folder).join(u' ').contains(QStringLiteral("filtro.cir.")));
    }

    void nodesReceiveTheBytes_data() {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("FIFO") << true;
        QTest::newRow("/dev/stdout") << false;
    }
    // A FIFO and /dev/stdout as --out get the netlist and are still a FIFO and a link after.
    void nodesReceiveTheBytes() {
        QFETCH(bool, fifo);
        const QByteArray netlist = RunWithoutDisplay(QStringList{"netlist"} + kCircuit).out;
        QVERIFY(netlist.contains("R1 in a 10000"));
        QTemporaryDir folder;
        const QString path =
            fifo ? folder.filePath(QStringLiteral("netlist.fifo")) : QStringLiteral("/dev/stdout");
        int reader = -1;
        if (fifo) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            // Open without waiting for the writer; the netlist fits the pipe's buffer.
            reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
            QVERIFY(reader >= 0);
        }
        const ProgramRun run = RunWithoutDisplay(QStringList{"netlist", "--out", path} + kCircuit);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        QByteArray received = run.out;
        if (fifo) {
            char buffer[4096];
            for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
                received.append(buffer, n);
            ::close(reader);
        }
        QCOMPARE(received, netlist);
        struct stat after {};
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &after), 0);
        QVERIFY(fifo ? S_ISFIFO(after.st_mode) : S_ISLNK(after.st_mode));
        if (fifo)
            QCOMPARE(Names(folder.path()), QStringList{QStringLiteral("netlist.fifo")});
    }

    // A device that takes nothing (a node of the device /dev/full is, made in a folder of the
    // test's, so that a fault replaces no device of the system): refused with its reason, the
    // node kept.
    void fullDeviceRefuses() {
        QTemporaryDir folder;
        const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("pieno")));
        if (::mknod(path.constData(), S_IFCHR | 0600, ::makedev(1, 7)) != 0)
            QSKIP(qPrintable(QStringLiteral("no device node can be made here: ") +
                             QString::fromLocal8Bit(std::strerror(errno))));
        QCOMPARE(WriteWholeFile(QFile::decodeName(path), QByteArrayLiteral("* netlist\n")),
                 kNoSpace);
        struct stat after {};
        QCOMPARE(::lstat(path.constData(), &after), 0);
        QVERIFY(S_ISCHR(after.st_mode));
        QCOMPARE(Names(folder.path()), QStringList{QStringLiteral("pieno")});
    }

    // A link to a file stays a link; the file it names gets the contents.
    void linkKeepsItsTarget() {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("vero.skf"));
        const QString link = folder.filePath(QStringLiteral("collegamento.skf"));
        Write(file, "prima");
        QVERIFY(QFile::link(file, link));
        QCOMPARE(WriteWholeFile(link, "dopo"), QString());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(Contents(file), QByteArray("dopo"));
        QCOMPARE(Names(folder.path()),
                 (QStringList{QStringLiteral("collegamento.skf"), QStringLiteral("vero.skf")}));
    }

    void staleTemporaries_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("removed");
        QTest::newRow("killed save's temporary") << "progetto.skf.GsHQKg" << 3600 << true;
        QTest::newRow("killed just now, kept") << "progetto.skf.GsHQKg" << 0 << false;
        QTest::newRow("one case only: a person's name") << "progetto.skf.backup" << 3600 << false;
        QTest::newRow("capitals only") << "progetto.skf.BACKUP" << 3600 << false;
        QTest::newRow("digits in the suffix") << "progetto.skf.GsHQ2g" << 3600 << false;
        QTest::newRow("seven letters") << "progetto.skf.GsHQKgx" << 3600 << false;
        QTest::newRow("another file's temporary") << "altro.skf.GsHQKg" << 3600 << false;
    }
    // A save of progetto.skf removes what a killed save of it left, and nothing else.
    void staleTemporaries() {
        QFETCH(QString, name);
        QFETCH(int, ageSeconds);
        QFETCH(bool, removed);
        QTemporaryDir folder;
        const QString left = folder.filePath(name);
        Write(left, "{\n  \"formato\": \"skfilter-pro");
        QFile file(left);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                 QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(WriteWholeFile(folder.filePath(QStringLiteral("progetto.skf")), "{}\n"),
                 QString());
        QCOMPARE(QFile::exists(left), !removed);
        QCOMPARE(Contents(folder.filePath(QStringLiteral("progetto.skf"))), QByteArray("{}\n"));
    }
};

QTEST_MAIN(WholeFileTest)
#include "tst_whole_file.moc"
