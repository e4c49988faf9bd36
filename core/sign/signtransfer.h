#pragma once
// The EEPROM image to and from the sign in 32-byte blocks, with its progress on the sign every
// kilobyte, the sequences that end a write (reset, clock) and a read (restart of the playlist), and an
// optional read-back check of a write. No widgets: the editor and borvctl both drive it.

#include "core/playlist/eepromimage.h"
#include "link/protocol.h"

#include <atomic>
#include <functional>
#include <QByteArray>
#include <QtGlobal>

namespace borv {

class SignLink;

class SignTransfer {
public:
    static constexpr int kBlockSize = protocol::kBlockSize;
    static constexpr int kTries = protocol::kTries; // per block and per text on the sign
    static constexpr quint32 kProgressStep = 1024;

    enum class Pass { Write, Verify, Read };

    enum class Status {
        Done,
        BlockFailed, // a block failed its tries: `address` is that block
        Different,   // the read-back differs: `address` is the first differing byte
        Cancelled,   // stopped between blocks: `address` is the first block not transferred
    };
    struct Result {
        Status status = Status::Done;
        quint32 address = 0;
        quint8 expected = 0, found = 0; // Different: the byte written and the byte read back
        Pass pass = Pass::Write;        // the pass that stopped
        bool ok() const { return status == Status::Done; }
        // A write that failed among its blocks, past the first: the sign holds part of the new list
        // over the old one and plays it until a write goes to its end. Once every block is written
        // (a check stopped or failed) the list is whole; a write that failed at its first block
        // (a port that never answered) wrote nothing of it.
        bool leftIncompleteList() const {
            return pass == Pass::Write && address > 0 &&
                   (status == Status::BlockFailed || status == Status::Cancelled);
        }
    };

    // Where upload() and download() are, for callers that report between the steps.
    enum class Phase {
        Verifying, // all blocks written, now read back
        Finishing, // all blocks done: the end sequence runs
    };

    // percent (0..99) and the text that is about to go to the sign, every kilobyte of each pass.
    using StepFn = std::function<void(Pass, int percent, const QByteArray& signText)>;
    // After each block: the bytes done so far in this pass.
    using BlockFn = std::function<void(Pass, quint32 done, quint32 capacity)>;
    using PhaseFn = std::function<void(Phase)>;

    // The type is an index of kEepromCapacity; the transfer covers bytes 0 to its capacity - 1.
    SignTransfer(SignLink& link, int eepromType);

    quint32 capacity() const { return bytes; }
    int blockCount() const { return int(bytes / kBlockSize); }

    void onStep(StepFn fn) { stepFn = std::move(fn); }
    void onBlock(BlockFn fn) { blockFn = std::move(fn); }
    // Checked before every block; a signal handler may set it.
    void setCancelFlag(const std::atomic<bool>* flag) { cancel = flag; }
    // upload() reads every block back after writing and fails at the first difference; a read
    // takes each block once two copies of it agree, within kTries copies.
    void setVerify(bool on) { verify = on; }

    // The whole write: start text, blocks, the read-back when asked, then the end sequence; on a
    // failure, a difference or a cancel the error text instead.
    Result upload(const EepromImage& image, const PhaseFn& phase = {});
    // The whole read: start text, blocks straight into the image, then the end text and the restart
    // of the playlist, or the error text. Cancelled, it stops at once and shows nothing more.
    Result download(EepromImage& image, const PhaseFn& phase = {});

    // The steps, for callers with their own work between them (the editor's status texts, boxes and
    // list), in the order upload() and download() run them.
    void showStart(Pass pass);
    Result writeBlocks(const EepromImage& image);
    Result verifyBlocks(const EepromImage& image);
    // A failed block leaves the blocks before it, and what that block got, in the image (with
    // verify, only the blocks before it).
    Result readBlocks(EepromImage& image);
    void showEnd(Pass pass);
    void showError(Pass pass);
    // The sign restarts on the new playlist and gets the computer's time.
    void restartAfterWrite();
    // The pause, then `afterPause` (the editor lets pending events run there), then the restart.
    void restartAfterRead(const std::function<void()>& afterPause = {});

    // The progress text of the kilobyte at `address`, e.g. "PC=> 7Ko/ 8Ko".
    QByteArray progressText(Pass pass, quint32 address) const;

private:
    Result eachBlock(Pass pass, const std::function<bool(quint32 address, Result& failure)>& block);
    bool cancelled() const { return cancel && cancel->load(); }

    SignLink& link;
    quint32 bytes;
    StepFn stepFn;
    BlockFn blockFn;
    const std::atomic<bool>* cancel = nullptr;
    bool verify = false;
};

} // namespace borv
