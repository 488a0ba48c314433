#include "tests/book/BookRig.h"
#include "tests/support/CentralSimProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <deque>

namespace quintara::book::test {
namespace {

struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

// Batches run quintara-cli against a book and central-sim units on pseudo-terminals, as an
// installer's script would.
class SitesCliTest : public BothBooks {
protected:
    void SetUp() override
    {
        BothBooks::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        const BookLocation &place = scratch().location();
        // A server's book is named by its address, which holds no password here.
        m_database = place.kind == Kind::SQLite ? "sqlite:" + place.path : place.displayName();
    }

    QProcess *start(const QStringList &arguments)
    {
        auto &process = m_processes.emplace_back();
        process.setProgram(QStringLiteral(QUINTARA_CLI));
        process.setArguments(QStringList{"sites"} + arguments +
                             QStringList{"--database", m_database});
        // The settings of this test alone: no [Ports] map or key of the user's counts.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", m_home.path());
        process.setProcessEnvironment(environment);
        process.start();
        return &process;
    }
    // Started, and waited for until its progress says `mark` (what it said is kept in `said`).
    QProcess *startUntil(const QStringList &arguments, const QByteArray &mark, QByteArray &said)
    {
        QProcess *process = start(arguments);
        process->setReadChannel(QProcess::StandardError);
        while (!said.contains(mark) && process->waitForReadyRead(60000))
            said += process->readAll();
        return process;
    }
    static CliRun finish(QProcess *process)
    {
        process->waitForFinished(120000);
        return {process->exitCode(), process->readAllStandardOutput(),
                process->readAllStandardError()};
    }
    CliRun run(const QStringList &arguments) { return finish(start(arguments)); }

    // Sites S1..Sn made from the demo installation, each reached through its own unit.
    void makeSites(int count)
    {
        for (int n = 1; n <= count; ++n) {
            const QString folder = m_home.filePath(QStringLiteral("tree/S%1").arg(n));
            QDir().mkpath(folder);
            QFile::copy(QUINTARA_DEMO_PROJECT, folder + QStringLiteral("/S%1.nbt").arg(n));
            QFile::copy(QUINTARA_DEMO_CLOCK_FILE, folder + QStringLiteral("/S%1.clk").arg(n));
        }
        ASSERT_EQ(run({"import", m_home.filePath("tree")}).exitCode, 0);
        for (int n = 1; n <= count; ++n) {
            auto &unit = m_units.emplace_back(QUINTARA_CENTRAL_SIM,
                                              QStringList{"--project", QUINTARA_DEMO_PROJECT});
            ASSERT_FALSE(unit.device.isEmpty());
            const QString site = QStringLiteral("S%1").arg(n);
            ASSERT_EQ(run({"set", site, "--port", unit.device}).exitCode, 0);
        }
    }

    // Each site's state in a batch's machine form.
    static QStringList States(const CliRun &run)
    {
        QStringList states;
        for (const QJsonValue &site : run.json()["sites"].toArray())
            states << site["name"].toString() + '=' + site["state"].toString();
        return states;
    }
    QStringList events(const QString &site)
    {
        QStringList events;
        for (const QJsonValue &version :
             run({"history", site, "--json"}).json()["versions"].toArray())
            events << version["event"].toString();
        return events;
    }

    QTemporaryDir m_home;
    QString m_database;
    std::deque<testing::CentralSimProcess> m_units;
    std::deque<QProcess> m_processes;
};

TEST_P(SitesCliTest, BatchesGoOnPastAFailingSiteAndKeepEveryOutcome)
{
    makeSites(5);
    ASSERT_EQ(run({"set", "S3", "--port", m_home.filePath("no-such-device")}).exitCode, 0);

    const QString report = m_home.filePath("backup.csv");
    const CliRun backup = run({"backup", "--all", "--json", "--report", report});
    EXPECT_EQ(backup.exitCode, 1);
    EXPECT_EQ(States(backup), (QStringList{"S1=done", "S2=done", "S3=failed", "S4=done", "S5=done"}));
    const QJsonObject failed = backup.json()["sites"].toArray()[2].toObject();
    EXPECT_NE(failed["outcome"].toInt(), 0);
    EXPECT_TRUE(failed["message"].toString().contains("no-such-device")) << backup.err.constData();
    QFile csv(report);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList records = QString::fromUtf8(csv.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(records.size(), 6);
    EXPECT_TRUE(records[3].startsWith("S3,failed,")) << records[3].toStdString();
    EXPECT_TRUE(records[1].startsWith("S1,done,0,2,")) << records[1].toStdString();

    const CliRun send = run({"send", "--verify", "S1", "S3", "S5", "--json"});
    EXPECT_EQ(send.exitCode, 1);
    EXPECT_EQ(States(send), (QStringList{"S1=done", "S3=failed", "S5=done"}));
    EXPECT_EQ(events("S1"), (QStringList{"saved", "received", "verified"}));
    // A send that never reached the unit is kept with its outcome, the table unchanged.
    EXPECT_EQ(events("S3"), (QStringList{"saved", "sent"}));

    const QJsonArray sites = run({"list", "--json"}).json()["sites"].toArray();
    ASSERT_EQ(sites.size(), 5);
    EXPECT_TRUE(sites[0].toObject()["lastVerified"].isString());
    EXPECT_TRUE(sites[1].toObject()["lastVerified"].isNull());
    EXPECT_TRUE(sites[1].toObject()["lastReceived"].isString());
    EXPECT_TRUE(sites[2].toObject()["lastSent"].isNull());
    EXPECT_EQ(run({"send", "S1", "--all"}).exitCode, 2);
    EXPECT_EQ(run({"send", "--resume"}).exitCode, 1); // nothing was left unfinished
}

TEST_P(SitesCliTest, AKilledBatchResumesWithoutSendingAgainWhatWasVerified)
{
    makeSites(3);
    QByteArray said;
    QProcess *first = startUntil({"send", "--verify", "--all"}, "[2/3]", said);
    // Killed while the second site is under way.
    ASSERT_TRUE(said.contains("[2/3]"));
    first->kill();
    first->waitForFinished();

    const CliRun resumed = run({"send", "--resume", "--json"});
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err.constData();
    EXPECT_EQ(States(resumed), (QStringList{"S1=done", "S2=done", "S3=done"}));
    EXPECT_EQ(events("S1"), (QStringList{"saved", "verified"}));
    EXPECT_EQ(events("S3"), (QStringList{"saved", "verified"}));
}

TEST_P(SitesCliTest, ABookThatGoesAwayMidBatchStopsItCleanlyAndResumeFinishesIt)
{
    if (GetParam() != Kind::PostgreSQL)
        GTEST_SKIP() << "a server going away";
    makeSites(3);
    QByteArray said;
    QProcess *first = startUntil({"send", "--verify", "--all"}, "[2/3]", said);
    // The server drops every connection to the book but this one.
    ASSERT_TRUE(scratch().exec(QStringLiteral(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
        "current_database() AND pid <> pg_backend_pid()")));
    const CliRun stopped = finish(first);
    EXPECT_EQ(stopped.exitCode, 1);
    EXPECT_TRUE((said + stopped.err).contains(scratch().location().databaseName.toUtf8()))
        << stopped.err.constData();

    const CliRun resumed = run({"send", "--resume", "--json"});
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err.constData();
    EXPECT_EQ(events("S1"), (QStringList{"saved", "verified"}));
    EXPECT_EQ(events("S3"), (QStringList{"saved", "verified"}));
}

TEST_P(SitesCliTest, TwoProcessesNeverWorkOnOneUnitAtOnce)
{
    makeSites(3);
    QProcess *a = start({"backup", "--all", "--json"});
    QProcess *b = start({"backup", "S3", "S2", "S1", "--json"});
    const CliRun one = finish(a);
    const CliRun other = finish(b);
    // Each site's work in either batch, in the order it began: one ends before the next begins.
    // (Back to back on one unit may fail; at once never happens.)
    const QList<QStringList> spans = scratch().rows(QStringLiteral(
        "SELECT site_id, started, finished FROM batch_items WHERE started IS NOT NULL "
        "ORDER BY site_id, started"));
    ASSERT_GE(spans.size(), 3);
    for (qsizetype i = 1; i < spans.size(); ++i) {
        if (spans[i][0] == spans[i - 1][0]) {
            EXPECT_LE(spans[i - 1][2], spans[i][1]) << spans[i][0].toStdString();
        }
    }
    int received = 0;
    for (const char *site : {"S1", "S2", "S3"})
        received += int(events(QString::fromLatin1(site)).count("received"));
    EXPECT_EQ(received, int(States(one).filter("=done").size() + States(other).filter("=done").size()));
}

// A server that takes the connection and never answers keeps the command waiting: long enough
// to read the arguments as ps shows them.
TEST(SitesCliPassword, ThePasswordInTheBooksUrlIsBlankedInTheProcessArguments)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString url =
        QStringLiteral("postgresql://tech:s3cretpw@127.0.0.1:%1/book").arg(server.serverPort());
    for (const QStringList &form :
         {QStringList{"--database", url}, QStringList{"-database=" + url}}) {
        QProcess cli;
        cli.start(QStringLiteral(QUINTARA_CLI), QStringList{"sites", "list"} + form);
        ASSERT_TRUE(cli.waitForStarted());
        ASSERT_TRUE(server.waitForNewConnection(10000)); // the book is being opened
        QFile arguments(QStringLiteral("/proc/%1/cmdline").arg(cli.processId()));
        ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
        const QByteArray shown = arguments.readAll();
        EXPECT_TRUE(shown.contains("postgresql://tech:xxxxxxxx@127.0.0.1")) << shown.constData();
        EXPECT_FALSE(shown.contains("s3cretpw"));
        cli.kill();
        cli.waitForFinished();
        delete server.nextPendingConnection();
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, SitesCliTest, ::testing::Values(Kind::SQLite, Kind::PostgreSQL),
                         KindName);

} // namespace
} // namespace quintara::book::test
