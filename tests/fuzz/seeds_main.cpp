// Writes the fuzz target's seed corpus: tvm_fuzz_seeds FOLDER

#include "Seeds.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QStringList written = tvm_fuzz::writeSeedCorpus(QString::fromLocal8Bit(argv[1]));
    if (written.isEmpty()) {
        std::fprintf(stderr, "%s: the seed corpus could not be written into %s\n", argv[0], argv[1]);
        return 1;
    }
    for (const QString &file : written)
        std::printf("%s\n", qPrintable(file));
    return 0;
}
