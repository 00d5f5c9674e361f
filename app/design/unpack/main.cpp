// Build step: unpacks a bundled WOFF font into the plain font the program registers, so that
// start-up neither inflates it nor holds a copy.
#include "design/woff.h"

#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <font.woff> <font.ttf>\n", argv[0]);
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray sfnt = velto::design::sfntFromWoff(in.readAll());
    if (sfnt.isEmpty()) {
        std::fprintf(stderr, "%s is not a WOFF 1.0 font\n", argv[1]);
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(sfnt) != sfnt.size()
        || !out.flush()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
