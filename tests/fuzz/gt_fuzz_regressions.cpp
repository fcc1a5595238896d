// Every input a fuzzer once broke a reader with, and every seed, run through
// the same entry functions as the fuzzers, in the normal build: a fault that
// comes back aborts the test (or fails it under the sanitizers).
#include "FuzzTargets.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QStringList inputsOf(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

class FuzzRegressions : public testing::TestWithParam<Fuzz::Target> {};

TEST_P(FuzzRegressions, KeptInputsPass) {
    const Fuzz::Target target = GetParam();
    const QString root = QStringLiteral(KALVORO_SOURCE_DIR "/tests/fuzz/");
    int ran = 0;
    for (const char* kind : {"regressions/", "seeds/"}) {
        for (const QString& path :
             inputsOf(root + QLatin1String(kind) + QLatin1String(target.name))) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            const QByteArray bytes = f.readAll();
            SCOPED_TRACE(path.toStdString());
            target.run(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
            ++ran;
        }
    }
    // Every target has seeds of its own, so an empty run means a wrong folder.
    EXPECT_GT(ran, 0) << target.name;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressions, testing::ValuesIn(Fuzz::Targets()),
                         [](const testing::TestParamInfo<Fuzz::Target>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
