#pragma once

#include <QString>

#include <optional>

namespace quintara::book {

// Where a site book lives: an SQLite file, or a database on a PostgreSQL server. Written as
// `sqlite:PATH` or `postgresql://USER:PASSWORD@HOST:PORT/DBNAME[?sslmode=MODE]`; every part of the
// server form but the host may be left out (libpq's environment and password file fill them).
struct BookLocation {
    enum class Kind { SQLite, PostgreSQL };
    Kind kind = Kind::SQLite;
    QString path; // SQLite
    QString user;
    QString password;
    QString host;
    int port = 0; // 0: libpq's default
    QString databaseName;
    QString sslMode;

    // The location as the user may see it: never the password.
    QString displayName() const;
};

struct ParsedLocation {
    std::optional<BookLocation> location;
    QString error; // why the text is no location
};

ParsedLocation ParseBookLocation(const QString &text);

// The user's own book: sitebook.sqlite in the program's data folder (~/.local/share/Quintara).
BookLocation DefaultBookLocation();

} // namespace quintara::book
