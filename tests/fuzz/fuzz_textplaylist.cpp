// Text playlists are files people edit by hand: the reader must take any bytes, and whatever it
// accepts must write back as it was read and make an image that reads back byte for byte. The input
// also goes in as the start of a 24C64 image, for the image-to-text side.

#include "core/playlist/textplaylist.h"

#include <cstdint>
#include <cstdlib>

using namespace borv;

namespace {

// A binary image whose text form, when it has one, builds the same bytes again.
void imageKeepsItsBytes(QByteArrayView file) {
    const PlaylistResult read = playlistFromImageFile(file);
    if (!read.ok()) return;
    if (imageFileBytes(read.playlist) != file) std::abort();
    const BytesResult text = playlistToJson(read.playlist);
    if (!text.ok()) std::abort();
    const BytesResult back = jsonToImageFile(text.bytes);
    if (!back.ok() || back.bytes != file) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const PlaylistResult read = playlistFromJson(bytes);
    if (read.ok()) {
        const Playlist& playlist = read.playlist;
        if (playlist.messages.size() > maxMessages(playlist.eepromType)) std::abort();
        const BytesResult text = playlistToJson(playlist);
        if (!text.ok()) std::abort();
        const PlaylistResult again = playlistFromJson(text.bytes);
        if (!again.ok() || !(again.playlist == playlist)) std::abort();
        const QByteArray file = imageFileBytes(playlist);
        if (file.size() != imageFileSize(playlist.eepromType)) std::abort();
        if (!playlistFromImageFile(file).ok()) std::abort();
        imageKeepsItsBytes(file);
    } else if (!read.playlist.messages.isEmpty()) {
        std::abort();
    }

    const int imageSize = imageFileSize(0);
    if (size <= std::size_t(imageSize)) {
        QByteArray file(bytes.data(), bytes.size());
        file.append(QByteArray(imageSize - file.size(), '\0'));
        imageKeepsItsBytes(file);
    }
    return 0;
}
