#include "core/sign/signtransfer.h"

#include "core/base/seams.h"
#include "link/signlink.h"

#include <cstring>
#include <QString>

namespace borv {

namespace {

const char* arrow(SignTransfer::Pass pass) {
    return pass == SignTransfer::Pass::Read ? "PC<=" : "PC=>";
}

} // namespace

SignTransfer::SignTransfer(SignLink& signLink, int eepromType)
    : link(signLink), bytes(eepromCapacity(eepromType)) {}

QByteArray SignTransfer::progressText(Pass pass, quint32 address) const {
    const int done = int(address / 1024), total = int(bytes / 1024);
    // The read-back has its own word, so that whoever watches the sign sees the write is over.
    if (pass == Pass::Verify) return QString::asprintf("Verif%2d/%2dKo", done, total).toLatin1();
    return QString::asprintf("%s%2dKo/%2dKo", arrow(pass), done, total).toLatin1();
}

SignTransfer::Result SignTransfer::eachBlock(Pass pass, const std::function<bool(quint32, Result&)>& block) {
    for (quint32 a = 0; a < bytes; a += kBlockSize) {
        if (cancelled()) return {Status::Cancelled, a, 0, 0, pass};
        if (a % kProgressStep == 0) {
            const QByteArray text = progressText(pass, a);
            if (stepFn) stepFn(pass, int(a * 100 / bytes), text);
            link.showText(text.constData(), kTries);
        }
        Result failure{Status::BlockFailed, a};
        if (!block(a, failure)) {
            failure.pass = pass;
            return failure;
        }
        if (blockFn) blockFn(pass, a + kBlockSize, bytes);
    }
    return {};
}

SignTransfer::Result SignTransfer::writeBlocks(const EepromImage& image) {
    return eachBlock(Pass::Write, [&](quint32 a, Result&) {
        // The cast keeps the address whole as long as the capacity is at most 65536 bytes.
        return link.writeBlock(quint16(a), image.data() + a, kBlockSize, kTries);
    });
}

SignTransfer::Result SignTransfer::verifyBlocks(const EepromImage& image) {
    return eachBlock(Pass::Verify, [&](quint32 a, Result& failure) {
        unsigned char back[kBlockSize];
        if (!link.readBlock(quint16(a), back, kTries)) return false;
        if (std::memcmp(back, image.data() + a, kBlockSize) == 0) return true;
        int i = 0;
        // Needs no bound: memcmp has just found a difference, so the loop stops inside the block.
        while (back[i] == image[a + i])
            ++i;
        failure = {Status::Different, a + quint32(i), image[a + i], back[i]};
        return false;
    });
}

SignTransfer::Result SignTransfer::readBlocks(EepromImage& image) {
    if (!verify)
        return eachBlock(Pass::Read, [&](quint32 a, Result&) {
            return link.readBlock(quint16(a), image.data() + a, kTries);
        });
    // The reply's check number covers the request, not the data: a changed digit passes it. A block
    // is taken once two of its copies agree.
    return eachBlock(Pass::Read, [&](quint32 a, Result& failure) {
        unsigned char copies[kTries][kBlockSize];
        for (int n = 0; n < kTries; ++n) {
            if (!link.readBlock(quint16(a), copies[n], kTries)) return false;
            for (int k = 0; k < n; ++k) {
                if (std::memcmp(copies[k], copies[n], kBlockSize) != 0) continue;
                std::memcpy(image.data() + a, copies[n], kBlockSize);
                return true;
            }
            if (cancelled()) {
                failure = {Status::Cancelled, a};
                return false;
            }
        }
        return false;
    });
}

void SignTransfer::showStart(Pass pass) {
    link.showText(arrow(pass), kTries);
}

void SignTransfer::showEnd(Pass pass) {
    link.showText(pass == Pass::Read ? "PC<= Termine" : "PC=> Termine", kTries);
}

void SignTransfer::showError(Pass pass) {
    link.showText(pass == Pass::Read ? "PC<= Err !!" : "PC=> Err !!", kTries);
}

void SignTransfer::restartAfterWrite() {
    link.pause(700);
    link.showText("** RESET **", kTries);
    link.pause(700);
    link.resetSign();
    link.pause(1000);
    link.setClock(kTries);
}

void SignTransfer::restartAfterRead(const std::function<void()>& afterPause) {
    link.pause(500);
    if (afterPause) afterPause();
    link.restartScript(kTries);
}

SignTransfer::Result SignTransfer::upload(const EepromImage& image, const PhaseFn& phase) {
    showStart(Pass::Write);
    Result result = writeBlocks(image);
    // A failed or cancelled write skips the read-back, and its result is the one returned.
    if (result.ok() && verify) {
        if (phase) phase(Phase::Verifying);
        result = verifyBlocks(image);
    }
    if (result.ok()) {
        if (phase) phase(Phase::Finishing);
        showEnd(Pass::Write);
        restartAfterWrite();
    } else {
        // Also when cancelled: without its end sequence the sign must not go on showing progress.
        showError(Pass::Write);
    }
    return result;
}

SignTransfer::Result SignTransfer::download(EepromImage& image, const PhaseFn& phase) {
    showStart(Pass::Read);
    const Result result = readBlocks(image);
    if (result.ok()) {
        if (phase) phase(Phase::Finishing);
        showEnd(Pass::Read);
        restartAfterRead();
    } else if (result.status != Status::Cancelled) {
        showError(Pass::Read);
    }
    return result;
}

} // namespace borv
