#include "ctl/commands/write.h"

#include "core/playlist/textplaylist.h"
#include "core/sign/signsession.h"
#include "core/sign/signtransfer.h"
#include "ctl/commands/shared.h"
#include "ctl/commands/viaservice.h"
#include "ctl/exitcode.h"
#include "ctl/interrupt.h"
#include "ctl/progressline.h"
#include "ctl/texts.h"
#include "link/protocol.h"

namespace commands {

Write::Write()
    : SignCommand(
          {.name = "write",
           .arguments = 1,
           .synopsis = QT_TRANSLATE_NOOP("borvctl", "FICHIER"),
           .help = QT_TRANSLATE_NOOP("borvctl", "FICHIER (.bin ou .json) dans l'enseigne, puis la fin "
                                                "d'écriture de l'éditeur (remise à zéro, horloge) ; "
                                                "--verify relit et compare ; --dry-run dit ce qui serait "
                                                "écrit et n'écrit rien ; --force écrit une image .bin "
                                                "telle quelle"),
           .options = {QStringLiteral("verify"), QStringLiteral("format"), QStringLiteral("dry-run"),
                       QStringLiteral("strict"), QStringLiteral("force")},
           .jsonKeys = {QStringLiteral("file"), QStringLiteral("eeprom"), QStringLiteral("messages"),
                        QStringLiteral("verified"), QStringLiteral("dry_run"), QStringLiteral("texts")}}) {}

std::optional<int> Write::prepare(Context& context) {
    const QString path = context.argument(0);
    int textType = -1;
    borv::Playlist text;
    if (!loadSignFile(context, path, image, &textType, &text)) return ExitFile;
    // A text playlist is checked whole as it is read; an image only by its size and count so far.
    if (textType < 0 && !context.isSet(QStringLiteral("force"))) {
        if (const QString problem = borv::countedRecordsProblem(image, context.settings.type);
            !problem.isEmpty()) {
            context.fail(Texts::tr("%1 : %2 ; rien n'a été écrit (--force l'écrit tel quel)")
                             .arg(shownPath(path), problem));
            return ExitFile;
        }
    }
    if (!warnUnshownInFile(context, textType, text, image, context.settings.type,
                           context.isSet(QStringLiteral("strict"))))
        return ExitFile;
    if (context.isSet(QStringLiteral("dry-run"))) {
        QJsonObject found;
        const int code = dryRun(context.forSign(&found));
        if (context.json())
            context.printJson(context.resultObject(context.settings.ports.value(0), code, 0, found));
        return code;
    }
    return std::nullopt;
}

// What write would send, without a port.
int Write::dryRun(const Context& context) const {
    const QString path = context.argument(0);
    const Settings& settings = context.settings;
    const borv::PlaylistResult playlist = borv::playlistFromImage(image, settings.type, false);
    const int count = image[borv::kHeaderCountOffset];
    answerFile(context, path, settings.type, count);
    context.answerWith(QStringLiteral("dry_run"), true);
    QJsonArray texts;
    for (const borv::PlaylistMessage& m : playlist.playlist.messages)
        texts << m.row.text;
    context.answerWith(QStringLiteral("texts"), texts);
    const QString text = Texts::tr("%1 serait écrit dans l'EEPROM %2 (%3) ; rien n'a été écrit")
                             .arg(shownPath(path), borv::eepromTypeName(settings.type), messagesText(count));
    context.say(text);
    context.done(text);
    for (qsizetype i = 0; i < texts.size(); ++i)
        context.say(QStringLiteral("  %1  %2").arg(i).arg(visibleText(texts[i].toString())));
    return ExitOk;
}

int Write::onSign(const Context& context, SignLine& sign, int) {
    const QString path = context.argument(0);
    const Settings& settings = context.settings;
    const bool verify = context.isSet(QStringLiteral("verify"));
    borv::SignTransfer transfer = sign.session->transfer(settings.type);
    ProgressLine progress(settings.quiet);
    showProgress(transfer, progress);
    transfer.setCancelFlag(&interrupted);
    transfer.setVerify(verify);
    borv::SignTransfer::Result result;
    {
        InterruptGuard guard;
        result = transfer.upload(image, [&](borv::SignTransfer::Phase phase) {
            if (phase == borv::SignTransfer::Phase::Finishing)
                progress.note(Texts::tr("Fin de l'écriture : l'enseigne redémarre et reçoit l'heure ..."));
        });
    }
    progress.end();
    const QString again = commandAgain(context.signPort(), context.signName());
    switch (result.status) {
    case borv::SignTransfer::Status::Done: {
        answerFile(context, path, settings.type, image[borv::kHeaderCountOffset]);
        context.answerWith(QStringLiteral("verified"), verify);
        const QString text = (verify ? Texts::tr("%1 écrit dans l'EEPROM %2 (%3), vérifié")
                                     : Texts::tr("%1 écrit dans l'EEPROM %2 (%3)"))
                                 .arg(shownPath(path), borv::eepromTypeName(settings.type),
                                      messagesText(image[borv::kHeaderCountOffset]));
        progress.note(text);
        // A stop asked once every block was in: the reset and the clock are not cut short, since
        // a sign left between them shows the transfer's text until it is restarted. The stop is
        // still an interruption for the caller, with nothing to run again.
        if (interrupted.load()) {
            context.fail(Texts::tr("interrompu pendant la fin d'écriture, menée à son terme : %1, "
                                   "l'enseigne a redémarré et reçu l'heure ; rien à relancer")
                             .arg(text));
            return exitInterrupted();
        }
        context.done(text);
        return ExitOk;
    }
    case borv::SignTransfer::Status::Cancelled:
        if (result.pass == borv::SignTransfer::Pass::Verify)
            context.fail(
                Texts::tr("vérification interrompue : les blocs sont écrits mais l'enseigne n'a été ni "
                          "vérifiée ni redémarrée ; pour la remettre en état, relancez « %1 »")
                    .arg(again));
        else
            context.fail(
                Texts::tr("écriture interrompue après %1 blocs sur %2 (adresses 0x0000 à %3) : la "
                          "liste de l'enseigne est incomplète ; pour la remettre en état, relancez « %4 "
                          "» jusqu'au bout")
                    .arg(result.address / borv::SignTransfer::kBlockSize)
                    .arg(transfer.blockCount())
                    .arg(result.address == 0 ? QStringLiteral("-") : hex4(result.address - 1), again));
        return exitInterrupted();
    case borv::SignTransfer::Status::Different:
        context.fail(Texts::tr("vérification : l'octet %1 diffère (écrit %2, relu %3) ; l'enseigne n'a pas "
                               "été redémarrée ; relancez « %4 »")
                         .arg(hex4(result.address), QString::asprintf("0x%02X", result.expected),
                              QString::asprintf("0x%02X", result.found), again));
        return ExitDifferent;
    case borv::SignTransfer::Status::BlockFailed:
        break;
    }
    context.fail(Texts::tr("l'écriture a échoué au bloc %1 après %2 essais : les blocs d'avant sont dans "
                           "l'enseigne, sa liste est incomplète ; vérifiez la connexion et relancez « %3 »")
                     .arg(hex4(result.address))
                     .arg(borv::protocol::kTries)
                     .arg(again));
    return ExitTransfer;
}

// borvd writes its document of the file, verified, and the job's end is waited for. An image sent
// as it is (--force) is no document.
int Write::onService(const Context& context, ServiceClient& service, int index) {
    if (context.isSet(QStringLiteral("force"))) return SignCommand::onService(context, service, index);
    const QString path = context.argument(0);
    const Settings& settings = context.settings;
    borv::PlaylistResult playlist = borv::playlistFromImage(image, settings.type);
    if (!playlist.ok()) {
        context.fail(QStringLiteral("%1 : %2").arg(shownPath(path), playlist.error));
        return ExitFile;
    }
    playlist.playlist.eepromType = settings.type;
    const borv::BytesResult document = borv::playlistToJson(playlist.playlist);
    if (!document.ok()) {
        context.fail(QStringLiteral("%1 : %2").arg(shownPath(path), document.error));
        return ExitFile;
    }
    ProgressLine progress(settings.quiet);
    const ServiceAnswer taken = service.put(QStringLiteral("playlist?label=borvctl"), document.bytes);
    if (!taken.ok()) return toldFailure(context, taken);
    progress.note(Texts::tr("borvd écrit l'enseigne « %1 » ...").arg(service.sign()));
    if (const int code =
            waitForJob(context, service, taken,
                       Texts::tr("borvd n'a pas écrit l'enseigne « %1 »").arg(service.sign()), &progress);
        code != ExitOk)
        return code;
    answerFile(context, path, settings.type, image[borv::kHeaderCountOffset]);
    context.answerWith(QStringLiteral("verified"), true);
    const QString text = Texts::tr("%1 écrit dans l'EEPROM %2 (%3), vérifié")
                             .arg(shownPath(path), borv::eepromTypeName(settings.type),
                                  messagesText(image[borv::kHeaderCountOffset]));
    progress.note(text);
    context.done(text);
    return ExitOk;
}

} // namespace commands
