// borvctl's file loader, as `borvctl write` and `convert` read their input: the input is a file's
// bytes, saved as a .bin or a .json by its first byte. Whatever it holds, the loader gives an image
// or an error naming the file, never both.

#include "ctl/playlistfile.h"

#include <cstdint>
#include <cstdlib>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir folder;
    if (!folder.isValid() || size < 1) return 0;
    const QString name =
        folder.filePath(data[0] & 1 ? QStringLiteral("input.json") : QStringLiteral("input.bin"));
    {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    borv::EepromImage image{};
    QString error;
    int type = -2;
    const bool loaded = loadPlaylistFile(name, image, &error, &type);
    if (loaded != error.isEmpty()) std::abort();
    if (!loaded && !error.contains(QDir::toNativeSeparators(name))) std::abort();
    if (loaded && type < -1) std::abort();
    QFile::remove(name);
    return 0;
}
