#include "book/SiteBook.h"
#include "platform/Files.h"
#include "tests/book/BookRig.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace quintara::book::test {
namespace {

const QDateTime Monday(QDate(2031, 3, 3), QTime(8, 0), Qt::UTC);

TableVersion Table(VersionEvent event, char fill, int minutesLater = 0)
{
    TableVersion version;
    version.event = event;
    version.time = Monday.addSecs(60 * minutesLater);
    version.user = QStringLiteral("ann");
    version.clockImage = QByteArray(1308, fill);
    return version;
}

Site Named(const char *name)
{
    Site site;
    site.name = QString::fromUtf8(name);
    return site;
}

class SiteBookTest : public BothBooks {};

TEST_P(SiteBookTest, SitesKeepTheirRecordAndTwoWritersNeverOverwriteEachOther)
{
    SiteBook book;
    ASSERT_TRUE(book.open(scratch().location()).ok());
    Site site;
    site.name = QStringLiteral("Villa Sol");
    site.customer = QStringLiteral("J. Peeters");
    site.model = 3;
    site.connection = {QStringLiteral("tcp://10.0.0.7:4001"), 9600, true, QStringLiteral("0123"),
                       QStringLiteral("ATZ"), true};
    site.tags = {QStringLiteral("north"), QStringLiteral("contract"), QStringLiteral("north")};
    site.location = QStringLiteral("50.85,4.35");
    const BookOutcome added = book.addSite(site);
    ASSERT_TRUE(added.ok()) << added.notices[0].text.toStdString();
    EXPECT_EQ(book.addSite(site).status, BookStatus::SiteExists);

    // A second technician reads the same site, the first saves, then the second saves.
    SiteBook other;
    ASSERT_TRUE(other.open(scratch().location()).ok());
    Fetched<Site> mine = book.site(site.name);
    Fetched<Site> theirs = other.site(site.name);
    ASSERT_TRUE(mine.ok() && theirs.ok());
    EXPECT_EQ(
        std::tuple(mine.value.connection, mine.value.tags, mine.value.model, mine.value.location),
        std::tuple(site.connection, QStringList{"contract", "north"}, 3, site.location));

    mine.value.phone = QStringLiteral("555 0101");
    mine.value.location = QStringLiteral("51.05,3.72");
    ASSERT_TRUE(book.updateSite(mine.value).ok());
    theirs.value.notes = QStringLiteral("ladder in the garage");
    const BookOutcome refused = other.updateSite(theirs.value);
    EXPECT_EQ(refused.status, BookStatus::Conflict);
    ASSERT_EQ(refused.notices.size(), 1U);
    EXPECT_TRUE(refused.notices[0].text.contains(site.name));

    const Site stored = other.site(site.name).value;
    EXPECT_EQ(std::tuple(stored.phone, stored.location, stored.notes),
              std::tuple(QString("555 0101"), QString("51.05,3.72"), QString()));
    EXPECT_EQ(book.site(QStringLiteral("nowhere")).status, BookStatus::NoSuchSite);
}

TEST_P(SiteBookTest, VersionsAreNumberedPerSiteAndStampTheSiteList)
{
    SiteBook book;
    ASSERT_TRUE(book.open(scratch().location()).ok());
    const qint64 idA = book.addSite(Named("A")).value;
    const qint64 idB = book.addSite(Named("B")).value;
    const QByteArray project(4096, 'p');
    ASSERT_TRUE(book.setProject(idA, project).ok());
    ASSERT_TRUE(book.setProject(idB, project).ok());

    TableVersion failed = Table(VersionEvent::VerifyFailed, 'f', 2);
    failed.detail = QStringLiteral("3, 17");
    failed.trace = QStringLiteral("> 02 ...\n< 06\n");
    failed.outcome = 9;
    failed.problems = 2;
    EXPECT_EQ(book.addVersion(idA, Table(VersionEvent::Received, 'r')).value, 1);
    EXPECT_EQ(book.addVersion(idA, failed).value, 2);
    EXPECT_EQ(book.addVersion(idB, Table(VersionEvent::Verified, 'v', 5)).value, 1);

    const std::vector<TableVersion> history = book.history(idA).value;
    ASSERT_EQ(history.size(), 2U);
    // A list of versions carries no tables.
    EXPECT_EQ(
        std::tuple(history[0].event, history[1].time, history[1].user, history[1].clockImage),
        std::tuple(VersionEvent::Received, Monday.addSecs(120), QString("ann"), QByteArray()));
    const TableVersion second = book.version(idA, 2).value;
    EXPECT_EQ(std::tuple(second.clockImage, second.trace, second.detail, second.outcome),
              std::tuple(failed.clockImage, failed.trace, failed.detail, 9));
    // Both sites use one stored copy of the project, found by its content.
    EXPECT_EQ(second.projectSha256, book.history(idB).value[0].projectSha256);
    EXPECT_EQ(book.projectBySha256(second.projectSha256).value, project);
    EXPECT_TRUE(scratch().exec(QStringLiteral("DELETE FROM projects WHERE id <> (SELECT MIN(id) "
                                              "FROM projects)")));
    EXPECT_EQ(book.project(idB).value, project);
    EXPECT_EQ(book.version(idA, 3).status, BookStatus::NoSuchVersion);

    const std::vector<SiteSummary> list = book.sites().value;
    ASSERT_EQ(list.size(), 2U);
    EXPECT_EQ(std::tuple(list[0].lastReceived, list[0].lastSent, list[0].lastVerified,
                         list[0].problems),
              std::tuple(Monday, Monday.addSecs(120), QDateTime(), 2));
    EXPECT_EQ(std::tuple(list[1].lastSent, list[1].lastVerified), std::tuple(Monday.addSecs(300),
                                                                             Monday.addSecs(300)));
}

TEST_P(SiteBookTest, FiltersFindSitesByTextTagModelVerificationAndProblems)
{
    SiteBook book;
    ASSERT_TRUE(book.open(scratch().location()).ok());
    const auto add = [&](const char *name, const char *customer, int model, const char *tag) {
        Site site = Named(name);
        site.customer = QString::fromUtf8(customer);
        site.model = model;
        site.tags = {QString::fromUtf8(tag)};
        return book.addSite(site).value;
    };
    add("Mill_1", "Jansen", 3, "north");
    const qint64 school = add("School", "Town of Ede", 1, "public");
    const qint64 farm = add("Farm 100%", "de Wit", 3, "north");
    book.addVersion(school, Table(VersionEvent::Verified, 'v'));
    TableVersion sent = Table(VersionEvent::Sent, 's');
    sent.problems = 4;
    book.addVersion(farm, sent);

    const auto names = [&](const SiteFilter &filter) {
        QStringList found;
        for (const SiteSummary &site : book.sites(filter).value)
            found << site.name;
        return found.join(QLatin1Char(','));
    };
    // Text, tag, model, not verified since, with problems.
    const QList<std::pair<SiteFilter, const char *>> cases{
        {{}, "Farm 100%,Mill_1,School"},
        // LIKE's own characters match themselves.
        {{"EDE", "", {}, {}, false}, "School"},
        {{"0%", "", {}, {}, false}, "Farm 100%"},
        {{"l_", "", {}, {}, false}, "Mill_1"},
        {{"", "north", {}, {}, false}, "Farm 100%,Mill_1"},
        {{"", "north", 3, {}, true}, "Farm 100%"},
        {{"", "", 1, {}, false}, "School"},
        {{"", "", {}, Monday.addDays(1), false}, "Farm 100%,Mill_1,School"},
        {{"", "", {}, Monday.addSecs(-1), false}, "Farm 100%,Mill_1"},
    };
    for (const auto &[filter, found] : cases)
        EXPECT_EQ(names(filter), QString::fromUtf8(found)) << found;
}

TEST_P(SiteBookTest, AnOlderBookIsBroughtUpToDateANewerOrForeignOneIsRefusedAndLeftAlone)
{
    {
        SiteBook book;
        ASSERT_TRUE(book.open(scratch().location()).ok());
        ASSERT_TRUE(book.addSite(Named("Kept")).ok());
    }
    // The first schema, as the first program with a book left it.
    for (const char *sql : {"DROP TABLE batch_items", "DROP TABLE batches",
                            "ALTER TABLE sites DROP COLUMN location",
                            "DELETE FROM book_schema WHERE version > 1"})
        ASSERT_TRUE(scratch().exec(QString::fromLatin1(sql))) << sql;
    {
        SiteBook book;
        ASSERT_TRUE(book.open(scratch().location()).ok());
        // The batch tables are made by the statements that make them in a new book.
        EXPECT_TRUE(scratch().exec(QStringLiteral("SELECT COUNT(*) FROM batch_items")));
        // Its sites have no location yet, and keep one given now.
        Site kept = book.site(QStringLiteral("Kept")).value;
        EXPECT_EQ(kept.location, QString());
        kept.location = QStringLiteral("52.37,4.89");
        ASSERT_TRUE(book.updateSite(kept).ok());
        EXPECT_EQ(book.site(QStringLiteral("Kept")).value.location, kept.location);
    }
    ASSERT_TRUE(scratch().exec(QStringLiteral("INSERT INTO book_schema (version) VALUES (99)")));
    ASSERT_TRUE(scratch().exec(QStringLiteral("SELECT COUNT(*) FROM batches")));
    SiteBook newer;
    const BookOutcome refused = newer.open(scratch().location());
    EXPECT_EQ(std::tuple(refused.status, newer.isOpen(), refused.notices.size()),
              std::tuple(BookStatus::NewerBook, false, 1U));
    EXPECT_TRUE(refused.notices.at(0).text.contains(QLatin1String("newer")));

    ASSERT_TRUE(scratch().exec(QStringLiteral("DROP TABLE book_schema")));
    SiteBook foreign;
    EXPECT_EQ(foreign.open(scratch().location()).status, BookStatus::NotABook);
    // Nothing was made in the foreign database.
    EXPECT_FALSE(scratch().exec(QStringLiteral("SELECT 1 FROM book_schema")));
}

INSTANTIATE_TEST_SUITE_P(Databases, SiteBookTest,
                         testing::Values(Kind::SQLite, Kind::PostgreSQL), KindName);

TEST(SiteBookFile, TheBookFileIsTheOwnersAloneAndOtherFilesAreNeverTouched)
{
    ScratchBook scratch(Kind::SQLite);
    BookLocation nested = scratch.location();
    nested.path = scratch.folder() + QStringLiteral("/data/quintara/book.sqlite");
    {
        SiteBook book;
        ASSERT_TRUE(book.open(nested).ok());
        EXPECT_EQ(QFileInfo(nested.path).permissions(),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                      QFileDevice::WriteUser);
        EXPECT_TRUE(QFile::exists(nested.path + QStringLiteral("-wal")));
    }
    BookLocation wrong;
    wrong.path = scratch.folder() + QStringLiteral("/notes.txt");
    const QByteArray words = QByteArray("not a database at all, just words\n").repeated(40);
    ASSERT_FALSE(platform::WriteWholeFile(wrong.path, words).has_value());
    SiteBook book;
    EXPECT_EQ(book.open(wrong).status, BookStatus::NotABook);
    QFile file(wrong.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), words);
    wrong.path = scratch.folder();
    EXPECT_EQ(book.open(wrong).status, BookStatus::NotABook);
}

TEST(SiteBookFile, ABookAnotherProcessHoldsIsReportedAsBusyAndKeepsWhatItHad)
{
    ScratchBook scratch(Kind::SQLite);
    SiteBook book;
    ASSERT_TRUE(book.open(scratch.location()).ok());
    const qint64 id = book.addSite(Named("Kept")).value;
    {
        // Another program writing to the book for longer than we wait.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "other");
        other.setDatabaseName(scratch.location().path);
        ASSERT_TRUE(other.open());
        QSqlQuery hold(other);
        ASSERT_TRUE(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        const Fetched<int> refused = book.addVersion(id, Table(VersionEvent::Saved, 's'));
        EXPECT_EQ(refused.status, BookStatus::Busy);
        EXPECT_TRUE(!refused.notices.empty() && refused.notices[0].text.contains("locked"));
        hold.exec(QStringLiteral("ROLLBACK"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    EXPECT_EQ(book.addVersion(id, Table(VersionEvent::Saved, 's')).value, 1);
}

TEST(SiteBookFile, AFullDiskRefusesTheNextVersionAndKeepsEveryEarlierOne)
{
    QTemporaryDir place;
    const auto mount = [&](const QStringList &arguments) {
        return QProcess::execute(arguments.front(), arguments.mid(1)) == 0;
    };
    if (!mount({"mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", place.path()}))
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    {
        BookLocation location;
        location.path = place.filePath(QStringLiteral("book.sqlite"));
        SiteBook book;
        ASSERT_TRUE(book.open(location).ok());
        const qint64 id = book.addSite(Named("Full")).value;
        BookOutcome refused;
        int kept = 0;
        for (int n = 0; n < 1000 && refused.ok(); ++n) {
            Fetched<int> added = book.addVersion(id, Table(VersionEvent::Saved, char(n)));
            kept = added.ok() ? added.value : kept;
            refused = std::move(added);
        }
        EXPECT_EQ(refused.status, BookStatus::Failed);
        EXPECT_TRUE(refused.notices.at(0).text.contains("full"))
            << refused.notices[0].text.toStdString();
        EXPECT_GT(kept, 0);
        SiteBook again;
        ASSERT_TRUE(again.open(location).ok());
        const std::vector<TableVersion> history = again.history(id, true).value;
        ASSERT_EQ(int(history.size()), kept);
        EXPECT_EQ(history.back().clockImage, QByteArray(1308, char(kept - 1)));
    }
    mount({"umount", place.path()});
}

TEST(SiteBookFile, APasswordNeverShowsInTheBooksNameOrMessages)
{
    const ParsedLocation parsed = ParseBookLocation(
        QStringLiteral("postgresql://tech:s%40cret@127.0.0.1:1/book?sslmode=require"));
    ASSERT_TRUE(parsed.location);
    EXPECT_EQ(std::tuple(parsed.location->password, parsed.location->sslMode,
                         parsed.location->displayName()),
              std::tuple(QString("s@cret"), QString("require"),
                         QString("postgresql://tech@127.0.0.1:1/book")));
    SiteBook book;
    const BookOutcome refused = book.open(*parsed.location);
    EXPECT_EQ(refused.status, BookStatus::CannotOpen);
    EXPECT_FALSE(refused.notices.at(0).text.contains("cret"));
    for (const char *bad : {"mysql://h/db", "postgresql:///db", "sqlite:",
                            "postgresql://h/db?sslmode=sometimes", "postgresql://h/db?x=1"})
        EXPECT_FALSE(ParseBookLocation(QString::fromLatin1(bad)).location) << bad;
}

} // namespace
} // namespace quintara::book::test
