// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a settings file: the one a save writes, and the worst a file can
// be within the bound the reader looks at (one-character lines), with the
// memory it takes.
#include "ini_file.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

QString WriteFile(const QTemporaryDir& dir, const QByteArray& bytes) {
    const QString path = dir.filePath(QStringLiteral("bench.ini"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

double PeakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void Load(benchmark::State& state, const QByteArray& bytes) {
    QTemporaryDir dir;
    const QString path = WriteFile(dir, bytes);
    if (path.isEmpty()) {
        state.SkipWithError("cannot write the file");
        return;
    }
    for (auto _ : state) {
        tarvelo::IniFile ini(path);
        benchmark::DoNotOptimize(ini.ReadString(QStringLiteral("LInEdit"), QStringLiteral("Text"),
                                                QStringLiteral("-1")));
    }
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
}

void BM_LoadSavedFile(benchmark::State& state) {
    QByteArray bytes = "[MainForm]\r\nTop=183\r\nLeft=227\r\nWidth=570\r\nHeight=402\r\n";
    for (const char* edit : {"LInEdit", "DiamInEdit", "AttInEdit", "REdit", "IsoEdit", "PlotnEdit",
                             "VitLEdit", "VitAEdit", "VitDiamEdit", "VitD2Edit", "AEdit", "TiEdit",
                             "D2Edit", "DiamEdit", "OdnVitEdit", "OdnDiamEdit", "OdnLengthEdit"})
        bytes += QByteArray("[") + edit + "]\r\nText=5100\r\n";
    Load(state, bytes);
}
BENCHMARK(BM_LoadSavedFile);

void BM_LoadWorstCase(benchmark::State& state) {
    QByteArray bytes;
    while (bytes.size() < tarvelo::IniFile::kMaxFileBytes)
        bytes += "x\n";
    Load(state, bytes);
}
BENCHMARK(BM_LoadWorstCase)->Unit(benchmark::kMillisecond);

} // namespace
