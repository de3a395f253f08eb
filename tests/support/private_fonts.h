// Fonts a test lays its windows out with, as a named Debian desktop set-up has them rather than as
// this machine has: a fontconfig configuration of the test's own that sees only the set's font
// files (linked into a private folder) and applies Debian's stock rules (which family stands for
// "sans-serif", which Japanese font for "MS PGothic"). fontconfig reads its configuration once, so
// this runs before the QApplication exists, in a process of its own for each set.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace fixtures {

enum class FontSet {
    NotoCjk,  // fonts-noto-cjk alone
    Desktop,  // fonts-noto-cjk with fonts-dejavu-extra (and its core) and fonts-urw-base35
};

struct FontPackage {
    const char* package;
    const char* folder;
    // A file the package installs: its absence means the package is not installed.
    const char* marker;
};

inline QList<FontPackage> FontPackagesOf(FontSet set) {
    QList<FontPackage> packages = {
        {"fonts-noto-cjk", "/usr/share/fonts/opentype/noto", "NotoSansCJK-Regular.ttc"}};
    if (set == FontSet::Desktop) {
        packages += {
            {"fonts-dejavu-extra", "/usr/share/fonts/truetype/dejavu", "DejaVuSansCondensed.ttf"},
            {"fonts-dejavu-core", "/usr/share/fonts/truetype/dejavu", "DejaVuSans.ttf"},
            {"fonts-urw-base35", "/usr/share/fonts/opentype/urw-base35", "NimbusSans-Regular.otf"}};
    }
    return packages;
}

// Writes `folder`/fonts.conf for `set` and points FONTCONFIG_FILE at it. Returns the packages
// whose fonts are missing (empty when the set is complete); the caller fails with them.
inline QStringList UsePrivateFonts(FontSet set, const QString& folder) {
    QStringList missing;
    const QDir root(folder);
    root.mkpath(QStringLiteral("fonts"));
    root.mkpath(QStringLiteral("cache"));
    for (const FontPackage& package : FontPackagesOf(set)) {
        const QDir from(QString::fromLatin1(package.folder));
        if (!from.exists(QString::fromLatin1(package.marker))) {
            missing << QString::fromLatin1(package.package);
            continue;
        }
        // Noto's folder may also hold other Noto packages' files: only the CJK ones count.
        const QStringList names =
            from.entryList({set == FontSet::NotoCjk || QByteArray(package.package).contains("noto")
                                ? QStringLiteral("Noto*CJK*")
                                : QStringLiteral("*")},
                           QDir::Files);
        for (const QString& name : names) {
            QFile::link(from.filePath(name), root.filePath(QStringLiteral("fonts/") + name));
        }
    }
    // Debian's default rules, in the order /etc/fonts/conf.d gives them, and the packages' own.
    const char* const rules[] = {
        "/usr/share/fontconfig/conf.avail/10-hinting-slight.conf",
        "/usr/share/fontconfig/conf.avail/10-scale-bitmap-fonts.conf",
        "/usr/share/fontconfig/conf.avail/10-yes-antialias.conf",
        "/usr/share/fontconfig/conf.avail/11-lcdfilter-default.conf",
        "/etc/fonts/conf.avail/20-unhint-small-dejavu-sans.conf",
        "/usr/share/fontconfig/conf.avail/30-metric-aliases.conf",
        "/usr/share/fontconfig/conf.avail/40-nonlatin.conf",
        "/usr/share/fontconfig/conf.avail/45-generic.conf",
        "/usr/share/fontconfig/conf.avail/45-latin.conf",
        "/usr/share/fontconfig/conf.avail/48-spacing.conf",
        "/usr/share/fontconfig/conf.avail/49-sansserif.conf",
        "/etc/fonts/conf.avail/57-dejavu-sans.conf",
        "/etc/fonts/conf.avail/57-dejavu-sans-mono.conf",
        "/etc/fonts/conf.avail/57-dejavu-serif.conf",
        "/usr/share/fontconfig/conf.avail/60-generic.conf",
        "/usr/share/fontconfig/conf.avail/60-latin.conf",
        "/usr/share/fontconfig/conf.avail/urw-fallback-specifics.conf",
        "/usr/share/fontconfig/conf.avail/urw-fallback-generics.conf",
        "/usr/share/fontconfig/conf.avail/65-nonlatin.conf",
        "/usr/share/fontconfig/conf.avail/70-fonts-noto-cjk.conf",
        "/usr/share/fontconfig/conf.avail/70-no-bitmaps.conf",
        "/usr/share/fontconfig/conf.avail/80-delicious.conf",
        "/usr/share/fontconfig/conf.avail/90-synthetic.conf",
    };
    QString conf = QStringLiteral(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
        "<fontconfig>\n");
    conf +=
        QStringLiteral("  <dir>%1</dir>\n  <cachedir>%2</cachedir>\n")
            .arg(root.filePath(QStringLiteral("fonts")), root.filePath(QStringLiteral("cache")));
    for (const char* rule : rules) {
        conf += QStringLiteral("  <include ignore_missing=\"yes\">%1</include>\n")
                    .arg(QString::fromLatin1(rule));
    }
    conf += QStringLiteral("</fontconfig>\n");
    QFile file(root.filePath(QStringLiteral("fonts.conf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(conf.toUtf8()) < 0) {
        missing << QStringLiteral("(cannot write %1)").arg(file.fileName());
    }
    file.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(file.fileName()));
    return missing;
}

}  // namespace fixtures
