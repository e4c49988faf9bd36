<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>AnimationPicture</name>
    <message>
        <source>l&apos;animation dépasserait %1 Mo : rien n&apos;a été écrit</source>
        <translation>the animation would exceed %1 MB: nothing was written</translation>
    </message>
    <message>
        <source>GIF impossible à écrire (%1)</source>
        <translation>the GIF cannot be written (%1)</translation>
    </message>
    <message>
        <source>« %1 » : %2</source>
        <translation>“%1”: %2</translation>
    </message>
    <message>
        <source>aucun message à jouer</source>
        <translation>no message to play</translation>
    </message>
    <message>
        <source>échelle %1 hors de 1 à %2</source>
        <translation>scale %1 outside 1 to %2</translation>
    </message>
    <message>
        <source>exportation interrompue : rien n&apos;a été écrit</source>
        <translation>export interrupted: nothing was written</translation>
    </message>
    <message>
        <source>PNG impossible à écrire</source>
        <translation>the PNG cannot be written</translation>
    </message>
    <message>
        <source>extension inconnue : .gif ou .png</source>
        <translation>unknown extension: .gif or .png</translation>
    </message>
    <message>
        <source>l&apos;animation dépasserait %1 Mo (plus de %2 Mo estimés avant de l&apos;encoder) : rien n&apos;a été écrit</source>
        <translation>the animation would exceed %1 MB (more than %2 MB estimated before encoding it): nothing was written</translation>
    </message>
</context>
<context>
    <name>ApiServer</name>
    <message>
        <source>%1 : %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>le document n&apos;est pas un objet { … }</source>
        <translation>the document is not an object { … }</translation>
    </message>
    <message>
        <source>champ inconnu</source>
        <translation>unknown field</translation>
    </message>
    <message>
        <source>texte non vide attendu</source>
        <translation>a non-empty text expected</translation>
    </message>
    <message>
        <source>entier de 1 à 86400 attendu</source>
        <translation>an integer from 1 to 86400 expected</translation>
    </message>
    <message>
        <source>une lettre de mode attendue</source>
        <translation>a mode letter expected</translation>
    </message>
    <message>
        <source>police attendue : %1</source>
        <translation>a font expected: %1</translation>
    </message>
    <message>
        <source>fichier de jeton %1 introuvable</source>
        <translation>token file %1 not found</translation>
    </message>
    <message>
        <source>le fichier de jeton %1 est lisible par tous (chmod 600)</source>
        <translation>the token file %1 is readable by everyone (chmod 600)</translation>
    </message>
    <message>
        <source>fichier de jeton %1 illisible</source>
        <translation>token file %1 cannot be read</translation>
    </message>
    <message>
        <source>le jeton de %1 a moins de 16 caractères</source>
        <translation>the token in %1 has fewer than 16 characters</translation>
    </message>
    <message>
        <source>une adresse autre que la boucle locale demande un fichier de jeton</source>
        <translation>an address other than loopback needs a token file</translation>
    </message>
    <message>
        <source>écoute sur %1:%2 impossible : %3</source>
        <translation>cannot listen on %1:%2: %3</translation>
    </message>
    <message>
        <source>pas de telle ressource</source>
        <translation>no such resource</translation>
    </message>
    <message>
        <source>méthode non permise</source>
        <translation>method not allowed</translation>
    </message>
    <message>
        <source>jeton absent ou faux</source>
        <translation>token missing or wrong</translation>
    </message>
    <message>
        <source>requête d&apos;une autre origine refusée</source>
        <translation>request from another origin refused</translation>
    </message>
    <message>
        <source>groupe inconnu : %1</source>
        <translation>unknown group: %1</translation>
    </message>
    <message>
        <source>enseigne inconnue : %1</source>
        <translation>unknown sign: %1</translation>
    </message>
    <message>
        <source>la liste que tient %1 n&apos;est pas connue</source>
        <translation>the playlist %1 holds is not known</translation>
    </message>
    <message>
        <source>scale : entier de 1 à 16 attendu</source>
        <translation>scale: an integer from 1 to 16 expected</translation>
    </message>
    <message>
        <source>tick : entier d&apos;au moins 1 attendu</source>
        <translation>tick: an integer of at least 1 expected</translation>
    </message>
    <message>
        <source>des caractères ne s&apos;affichent pas sur l&apos;enseigne</source>
        <translation>some characters do not show on the sign</translation>
    </message>
    <message>
        <source>l&apos;enseigne %1 est hors ligne</source>
        <translation>sign %1 is offline</translation>
    </message>
    <message>
        <source>liste inconnue : %1</source>
        <translation>unknown playlist: %1</translation>
    </message>
    <message>
        <source>{&quot;schedule&quot;: [ … ]} attendu</source>
        <translation>{&quot;schedule&quot;: [ … ]} expected</translation>
    </message>
    <message>
        <source>tâche inconnue : %1</source>
        <translation>unknown job: %1</translation>
    </message>
    <message>
        <source>eeprom : 24C64, 24C128 ou 24C256 attendu</source>
        <translation>eeprom: 24C64, 24C128 or 24C256 expected</translation>
    </message>
    <message>
        <source>trop d&apos;images en préparation, réessayez</source>
        <translation>too many pictures in the making, try again</translation>
    </message>
    <message>
        <source>entier de 0 à 255 attendu</source>
        <translation>an integer from 0 to 255 expected</translation>
    </message>
</context>
<context>
    <name>BorvQtDialog</name>
    <message>
        <source>T°C=??.?°C</source>
        <translation>T°C=??.?°C</translation>
    </message>
    <message>
        <source>Enregister Binaire sous</source>
        <translation>Save Binary As</translation>
    </message>
    <message>
        <source>Réglages non enregistrés : %1</source>
        <translation>Settings not saved: %1</translation>
    </message>
    <message>
        <source>Defilement D-&gt;G</source>
        <translation>Scroll R-&gt;L</translation>
    </message>
    <message>
        <source>Defilement G-&gt;D</source>
        <translation>Scroll L-&gt;R</translation>
    </message>
    <message>
        <source>Chute H-&gt;B</source>
        <translation>Drop T-&gt;B</translation>
    </message>
    <message>
        <source>Monte B-&gt;H</source>
        <translation>Rise B-&gt;T</translation>
    </message>
    <message>
        <source>Fixe</source>
        <translation>Fixed</translation>
    </message>
    <message>
        <source>Clignotant</source>
        <translation>Blinking</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Horloge</source>
        <translation>Clock</translation>
    </message>
    <message>
        <source>Horloge T°C</source>
        <translation>Clock T°C</translation>
    </message>
    <message>
        <source>Volet Bas</source>
        <translation>Bottom Shutter</translation>
    </message>
    <message>
        <source>Font 5x7</source>
        <translation>Font 5x7</translation>
    </message>
    <message>
        <source>Font 8x8</source>
        <translation>Font 8x8</translation>
    </message>
    <message>
        <source>Font 8x8 Arabe</source>
        <translation>Font 8x8 Arabic</translation>
    </message>
    <message>
        <source>Font 16x8</source>
        <translation>Font 16x8</translation>
    </message>
    <message>
        <source>Copie de secours impossible : %1</source>
        <translation>No recovery copy could be written: %1</translation>
    </message>
    <message>
        <source>Charger BIN</source>
        <translation>Load BIN</translation>
    </message>
    <message>
        <source>La copie de secours ne peut pas être restaurée :
%1</source>
        <translation>The recovery copy cannot be restored:
%1</translation>
    </message>
    <message>
        <source>1 message</source>
        <translation>1 message</translation>
    </message>
    <message>
        <source>%1 messages</source>
        <translation>%1 messages</translation>
    </message>
    <message>
        <source>BorvQt ne s&apos;est pas terminé normalement : la liste qu&apos;il n&apos;avait pas sauvée (%1) est gardée dans une copie de secours du %2.
Voulez-vous la restaurer ?</source>
        <translation>BorvQt did not end normally: the list it had not saved (%1) is kept in a recovery copy of %2.
Do you want to restore it?</translation>
    </message>
    <message>
        <source>Restaurer</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Plus tard</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Copie de secours restaurée : %1</source>
        <translation>Recovery copy restored: %1</translation>
    </message>
    <message>
        <source>Importer un script (texte)</source>
        <translation>Import a script (text)</translation>
    </message>
    <message>
        <source>
Elle est gardée sous le nom %1.</source>
        <translation>
It is kept under the name %1.</translation>
    </message>
    <message>
        <source>%1 / %2 messages (%3 %)</source>
        <translation>%1 / %2 messages (%3 %)</translation>
    </message>
    <message>
        <source>EEPROM %1 pleine à %2 %</source>
        <translation>EEPROM %1 %2 % full</translation>
    </message>
    <message>
        <source>« %1 » s&apos;affiche en blanc</source>
        <translation>“%1” shows as a blank</translation>
    </message>
    <message>
        <source>« %1 » s&apos;affiche « ? »</source>
        <translation>“%1” shows as “?”</translation>
    </message>
    <message>
        <source>« %1 » ne s&apos;affiche pas</source>
        <translation>“%1” is not shown</translation>
    </message>
    <message>
        <source>la police %1 l&apos;affiche</source>
        <translation>%1 shows it</translation>
    </message>
    <message>
        <source>écrire « %1 » sans accent</source>
        <translation>write “%1” without the accent</translation>
    </message>
    <message>
        <source>1 caractère ne s&apos;affiche pas dans la police %1 : %2</source>
        <translation>1 character is not shown in %1: %2</translation>
    </message>
    <message>
        <source>%1 caractères ne s&apos;affichent pas dans la police %2 : %3</source>
        <translation>%1 characters are not shown in %2: %3</translation>
    </message>
    <message>
        <source>Trop long pour l&apos;affichage : %1 caractères, %2 visibles</source>
        <translation>Too long for the display: %1 characters, %2 visible</translation>
    </message>
    <message>
        <source>Texte collé limité à %1 caractères : %2 laissés de côté</source>
        <translation>Pasted text limited to %1 characters: %2 left out</translation>
    </message>
    <message>
        <source>« %1 » devient « %2 »</source>
        <translation>“%1” becomes “%2”</translation>
    </message>
    <message>
        <source>Le Borvane et le fichier .bin ne gardent pas ces caractères tels que tapés :
%1
Continuer ?</source>
        <translation>The Borvane and the .bin file do not keep these characters as typed:
%1
Continue?</translation>
    </message>
    <message>
        <source>Continuer</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Ne plus demander</source>
        <translation>Do not ask again</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>%1 / %2 (%3 %)</source>
        <translation>%1 / %2 (%3 %)</translation>
    </message>
</context>
<context>
    <name>BorvQtDialogBase</name>
    <message>
        <source>Qt - Borvane</source>
        <translation>Qt - Borvane</translation>
    </message>
    <message>
        <source>Animation</source>
        <translation>Animation</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Vitesse</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Nb Pass</source>
        <translation>Passes</translation>
    </message>
    <message>
        <source>Durée</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>Police</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Mise à jour du message dans la liste</source>
        <translation>Updates the message in the list</translation>
    </message>
    <message>
        <source>Nombre de caractères :</source>
        <translation>Number of characters:</translation>
    </message>
    <message>
        <source>Nombre de caractères du message</source>
        <translation>Number of characters of the message</translation>
    </message>
    <message>
        <source>Max. messages :</source>
        <translation>Max. messages:</translation>
    </message>
    <message>
        <source>Mode d&apos;affichage</source>
        <translation>Display mode</translation>
    </message>
    <message>
        <source>Vitesse de défilement (entrée pour valider)</source>
        <translation>Scrolling speed (Enter to confirm)</translation>
    </message>
    <message>
        <source>Nombre de passages (entrée pour valider)</source>
        <translation>Number of passes (Enter to confirm)</translation>
    </message>
    <message>
        <source>Durée d&apos;affichage en 1/15 de seconde (entrée pour valider)</source>
        <translation>Display time in 1/15 of a second (Enter to confirm)</translation>
    </message>
    <message>
        <source>Type de police</source>
        <translation>Font type</translation>
    </message>
    <message>
        <source>Edition</source>
        <translation>Editing</translation>
    </message>
    <message>
        <source>Supprime tous les messages</source>
        <translation>Deletes every message</translation>
    </message>
    <message>
        <source>Supprime le message courant</source>
        <translation>Deletes the current message</translation>
    </message>
    <message>
        <source>Déplace le message courant à la position indiquée</source>
        <translation>Moves the current message to the position given</translation>
    </message>
    <message>
        <source>Déplace le message courant vers le haut</source>
        <translation>Moves the current message up</translation>
    </message>
    <message>
        <source>Déplace le message courant vers le bas</source>
        <translation>Moves the current message down</translation>
    </message>
    <message>
        <source>Communications</source>
        <translation>Communications</translation>
    </message>
    <message>
        <source>Débit</source>
        <translation>Bit rate</translation>
    </message>
    <message>
        <source>Type d&apos;EEPROM</source>
        <translation>EEPROM type</translation>
    </message>
    <message>
        <source>Lecture de l&apos;EEPROM</source>
        <translation>Reads the EEPROM</translation>
    </message>
    <message>
        <source>Ecriture de l&apos;EEPROM puis RESET</source>
        <translation>Writes the EEPROM, then RESET</translation>
    </message>
    <message>
        <source>Lecture de la tension LEDs et de la version</source>
        <translation>Reads the LED voltage and the version</translation>
    </message>
    <message>
        <source>Vled=??,?V</source>
        <translation>Vled=??.?V</translation>
    </message>
    <message>
        <source>Version ?.??</source>
        <translation>Version ?.??</translation>
    </message>
    <message>
        <source>Mise à jour de l&apos;horloge du Borvane</source>
        <translation>Sets the Borvane&apos;s clock</translation>
    </message>
    <message>
        <source>Teste l&apos;item courant de la liste</source>
        <translation>Tests the current item of the list</translation>
    </message>
    <message>
        <source>Force le démarrage du script au début</source>
        <translation>Starts the script again from its beginning</translation>
    </message>
    <message>
        <source>O&amp;K / Update</source>
        <translation>O&amp;K / Update</translation>
    </message>
    <message>
        <source>&amp;Mode :</source>
        <translation>M&amp;ode:</translation>
    </message>
    <message>
        <source>&amp;Vitesse :</source>
        <translation>&amp;Speed:</translation>
    </message>
    <message>
        <source>&amp;Nb. passages :</source>
        <translation>P&amp;asses:</translation>
    </message>
    <message>
        <source>D&amp;urée :</source>
        <translation>D&amp;uration:</translation>
    </message>
    <message>
        <source>&amp;Police :</source>
        <translation>Fo&amp;nt:</translation>
    </message>
    <message>
        <source>Effa&amp;cer Tout</source>
        <translation>C&amp;lear All</translation>
    </message>
    <message>
        <source>&amp;Effacer</source>
        <translation>Del&amp;ete</translation>
    </message>
    <message>
        <source>A&amp;jouter</source>
        <translation>A&amp;dd</translation>
    </message>
    <message>
        <source>Dép&amp;lacer</source>
        <translation>Mo&amp;ve</translation>
    </message>
    <message>
        <source>Monte&amp;r</source>
        <translation>U&amp;p</translation>
    </message>
    <message>
        <source>&amp;Descendre</source>
        <translation>Do&amp;wn</translation>
    </message>
    <message>
        <source>Char&amp;ger EE</source>
        <translation>&amp;Get EE</translation>
    </message>
    <message>
        <source>Tranf&amp;érer EE</source>
        <translation>T&amp;ransfer EE</translation>
    </message>
    <message>
        <source>Inf&amp;os</source>
        <translation>&amp;Query</translation>
    </message>
    <message>
        <source>&amp;Horloge-&gt;Borvane</source>
        <translation>Clock&amp;-&gt;Borvane</translation>
    </message>
    <message>
        <source>Test &amp;Item</source>
        <translation>Test Ite&amp;m</translation>
    </message>
    <message>
        <source>&amp;Start Script</source>
        <translation>Start S&amp;cript</translation>
    </message>
    <message>
        <source>Liste des messages</source>
        <translation>List of messages</translation>
    </message>
    <message>
        <source>Texte du message</source>
        <translation>Message text</translation>
    </message>
    <message>
        <source>Texte du message tel que le Borvane l&apos;affiche</source>
        <translation>Message text as the Borvane shows it</translation>
    </message>
    <message>
        <source>Nombre de passages</source>
        <translation>Number of passes</translation>
    </message>
    <message>
        <source>Position où déplacer le message</source>
        <translation>Position to move the message to</translation>
    </message>
    <message>
        <source>Port série</source>
        <translation>Serial port</translation>
    </message>
    <message>
        <source>Progression du transfert</source>
        <translation>Transfer progress</translation>
    </message>
</context>
<context>
    <name>BorvdCheck</name>
    <message>
        <source>fr_FR</source>
        <comment>the locale of the dates borvd --check prints</comment>
        <translation>en_GB</translation>
    </message>
    <message>
        <source>%1  (par défaut)</source>
        <translation>%1  (default)</translation>
    </message>
    <message>
        <source>%1  (règle %2)</source>
        <translation>%1  (rule %2)</translation>
    </message>
    <message>
        <source>ddd d MMM HH:mm</source>
        <comment>the format of the instants of borvd --check</comment>
        <translation>ddd d MMM HH:mm</translation>
    </message>
    <message>
        <source>%1 : configuration valide</source>
        <translation>%1: the configuration is valid</translation>
    </message>
    <message>
        <source>%1 : port %2, EEPROM %3, fuseau %4</source>
        <translation>%1: port %2, EEPROM %3, time zone %4</translation>
    </message>
    <message>
        <source>%1  tient %2</source>
        <translation>%1  holds %2</translation>
    </message>
    <message>
        <source>aucun changement d&apos;ici le %1</source>
        <translation>no change until %1</translation>
    </message>
</context>
<context>
    <name>ComPort</name>
    <message>
        <source>Aucun périphérique n&apos;est indiqué.</source>
        <translation>No device is given.</translation>
    </message>
    <message>
        <source>Aucun périphérique n&apos;est associé à %1.</source>
        <translation>No device is set for %1.</translation>
    </message>
    <message>
        <source>Le périphérique %1 n&apos;existe pas.</source>
        <translation>The device %1 does not exist.</translation>
    </message>
    <message>
        <source>Le périphérique %1 est déjà ouvert par ce programme.</source>
        <translation>The device %1 is already open in this program.</translation>
    </message>
    <message>
        <source>Le périphérique %1 est utilisé par un autre programme : %2 (PID %3).</source>
        <translation>The device %1 is in use by another program: %2 (PID %3).</translation>
    </message>
    <message>
        <source>Le périphérique %1 est utilisé par un autre programme (PID %2).</source>
        <translation>The device %1 is in use by another program (PID %2).</translation>
    </message>
    <message>
        <source>Le périphérique %1 est utilisé par un autre programme.</source>
        <translation>The device %1 is in use by another program.</translation>
    </message>
    <message>
        <source>Accès refusé à %1 : ajoutez votre compte au groupe %2, puis reconnectez-vous.</source>
        <translation>Access to %1 denied: add your account to the group %2, then log in again.</translation>
    </message>
    <message>
        <source>Accès refusé à %1.</source>
        <translation>Access to %1 denied.</translation>
    </message>
    <message>
        <source>%1 n&apos;est pas un port série.</source>
        <translation>%1 is not a serial port.</translation>
    </message>
    <message>
        <source>Le périphérique %1 ne s&apos;ouvre pas : %2.</source>
        <translation>The device %1 does not open: %2.</translation>
    </message>
    <message>
        <source>Le périphérique %1 ne s&apos;ouvre pas.</source>
        <translation>The device %1 does not open.</translation>
    </message>
    <message>
        <source>La connexion au serveur série %1 a échoué : %2.</source>
        <translation>The connection to the serial server %1 failed: %2.</translation>
    </message>
    <message>
        <source>Le périphérique %1 est réservé par le fichier de verrou %2, dont le détenteur est inconnu.</source>
        <translation>The device %1 is reserved by the lock file %2, whose holder is unknown.</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>Sauvegarder</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>EepromImage</name>
    <message>
        <source>La liste compte %1 messages, une EEPROM %2 n&apos;en contient que %3.
Rien n&apos;a été écrit : veuillez changer d&apos;EEPROM !</source>
        <translation>The list holds %1 messages, an EEPROM %2 holds only %3.
Nothing was written: please change the EEPROM!</translation>
    </message>
    <message>
        <source>message %1 : l&apos;octet %2 (0x%3) suit la fin du texte ; un message n&apos;a là que des zéros</source>
        <translation>message %1: byte %2 (0x%3) follows the end of the text; a message has only zeros there</translation>
    </message>
</context>
<context>
    <name>FileController</name>
    <message>
        <source>Binaire (*.bin)</source>
        <translation>Binary (*.bin)</translation>
    </message>
    <message>
        <source>Script texte (*.json)</source>
        <translation>Text script (*.json)</translation>
    </message>
    <message>
        <source>Exportation de l&apos;animation : %1 s jouées… (Echap : annuler)</source>
        <translation>Exporting the animation: %1 s played… (Escape: cancel)</translation>
    </message>
    <message>
        <source>Fichier Introuvable !</source>
        <translation>File Not Found!</translation>
    </message>
    <message>
        <source>Mauvais Format</source>
        <translation>Wrong Format</translation>
    </message>
    <message>
        <source>Binaire : %1 chargé</source>
        <translation>Binary: %1 loaded</translation>
    </message>
    <message>
        <source>Pas d&apos;item dans la liste
</source>
        <translation>No item in the list
</translation>
    </message>
    <message>
        <source>Erreur fichier !</source>
        <translation>File error!</translation>
    </message>
    <message>
        <source>Binaire : %1 sauvé</source>
        <translation>Binary: %1 saved</translation>
    </message>
    <message>
        <source>%1 existe déjà
Voulez-vous le remplacer ?</source>
        <translation>%1 already exists
Do you want to replace it?</translation>
    </message>
    <message>
        <source>Oui</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Non</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Le script n&apos;a pas été importé :
%1</source>
        <translation>The script was not imported:
%1</translation>
    </message>
    <message>
        <source>Script texte : %1 importé</source>
        <translation>Text script: %1 imported</translation>
    </message>
    <message>
        <source>Le script ne peut pas être exporté :
%1</source>
        <translation>The script cannot be exported:
%1</translation>
    </message>
    <message>
        <source>Exporter le script (texte)</source>
        <translation>Export the script (text)</translation>
    </message>
    <message>
        <source>Le script n&apos;a pas été exporté :
%1</source>
        <translation>The script was not exported:
%1</translation>
    </message>
    <message>
        <source>Script texte : %1 exporté</source>
        <translation>Text script: %1 exported</translation>
    </message>
    <message>
        <source>Pas d&apos;item dans la liste
Charger un fichier .bin avant d&apos;imprimer
</source>
        <translation>No item in the list
Load a .bin file before printing
</translation>
    </message>
    <message>
        <source>BorvQt v%1 - Script d&apos;animation du Borvane Didaduze</source>
        <translation>BorvQt v%1 - Animation script of the Borvane Didaduze</translation>
    </message>
    <message>
        <source>Exporter :</source>
        <translation>Export:</translation>
    </message>
    <message>
        <source>le message en cours d&apos;édition</source>
        <translation>the message being edited</translation>
    </message>
    <message>
        <source>la ligne %1 de la liste</source>
        <translation>row %1 of the list</translation>
    </message>
    <message>
        <source>toute la liste (%1)</source>
        <translation>the whole list (%1)</translation>
    </message>
    <message>
        <source>1 message</source>
        <translation>1 message</translation>
    </message>
    <message>
        <source>%1 messages</source>
        <translation>%1 messages</translation>
    </message>
    <message>
        <source>Animation GIF (*.gif)</source>
        <translation>GIF animation (*.gif)</translation>
    </message>
    <message>
        <source>Exporter l&apos;animation</source>
        <translation>Export the animation</translation>
    </message>
    <message>
        <source>Exportation de l&apos;animation annulée : aucun fichier écrit</source>
        <translation>Animation export cancelled: no file written</translation>
    </message>
    <message>
        <source>L&apos;animation n&apos;a pas été exportée :
%1</source>
        <translation>The animation was not exported:
%1</translation>
    </message>
    <message>
        <source>Animation : %1 exportée</source>
        <translation>Animation: %1 exported</translation>
    </message>
</context>
<context>
    <name>FileLayer</name>
    <message>
        <source>ce n&apos;est pas un fichier ordinaire</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>lecture impossible (%1)</source>
        <translation>cannot be read (%1)</translation>
    </message>
    <message>
        <source>écriture impossible (%1)</source>
        <translation>cannot be written (%1)</translation>
    </message>
    <message>
        <source>plus de place sur le disque</source>
        <translation>no space left on the disk</translation>
    </message>
    <message>
        <source>quota de disque dépassé</source>
        <translation>disk quota exceeded</translation>
    </message>
    <message>
        <source>fichier trop grand pour la limite de taille des fichiers</source>
        <translation>file too large for the file size limit</translation>
    </message>
    <message>
        <source>permission refusée</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>opération non permise</source>
        <translation>operation not permitted</translation>
    </message>
    <message>
        <source>fichier ou dossier introuvable</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>un élément du chemin n&apos;est pas un dossier</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>c&apos;est un dossier</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>système de fichiers en lecture seule</source>
        <translation>read-only file system</translation>
    </message>
    <message>
        <source>erreur d&apos;entrée-sortie</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>nom trop long</source>
        <translation>name too long</translation>
    </message>
    <message>
        <source>trop de liens symboliques</source>
        <translation>too many symbolic links</translation>
    </message>
    <message>
        <source>trop de fichiers ouverts</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <source>fichier occupé</source>
        <translation>file busy</translation>
    </message>
    <message>
        <source>aucun appareil à cette adresse</source>
        <translation>no device at this address</translation>
    </message>
    <message>
        <source>erreur système %1 (%2)</source>
        <translation>system error %1 (%2)</translation>
    </message>
    <message>
        <source>%1 : %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>fichier introuvable</source>
        <translation>file not found</translation>
    </message>
    <message>
        <source>fichier trop grand (plus de %1 octets)</source>
        <translation>file too large (more than %1 bytes)</translation>
    </message>
    <message>
        <source>le dossier %1 n&apos;existe pas</source>
        <translation>the folder %1 does not exist</translation>
    </message>
    <message>
        <source>c&apos;est un lien vers un fichier absent</source>
        <translation>it is a link to a missing file</translation>
    </message>
    <message>
        <source>c&apos;est un lien vers un fichier d&apos;un autre utilisateur</source>
        <translation>it is a link to another user&apos;s file</translation>
    </message>
    <message>
        <source>ce n&apos;est plus un tube</source>
        <translation>it is no longer a pipe</translation>
    </message>
    <message>
        <source>personne ne lit ce tube</source>
        <translation>nobody reads this pipe</translation>
    </message>
    <message>
        <source>c&apos;est un lien posé par un autre utilisateur dans un dossier partagé</source>
        <translation>it is a link placed by another user in a shared folder</translation>
    </message>
    <message>
        <source>le fichier a changé pendant l&apos;écriture</source>
        <translation>the file changed while it was written</translation>
    </message>
    <message>
        <source>personne n&apos;a écrit dans ce tube en %1 s</source>
        <translation>nobody wrote into this pipe within %1 s</translation>
    </message>
    <message>
        <source>interrompu en attendant qu&apos;on écrive dans ce tube</source>
        <translation>interrupted while waiting for a writer to this pipe</translation>
    </message>
</context>
<context>
    <name>HelpLCD</name>
    <message>
        <source>&lt;&lt; &amp;Precedant</source>
        <translation>&lt;&lt; &amp;Previous</translation>
    </message>
    <message>
        <source>&amp;Suivant &gt;&gt;</source>
        <translation>&amp;Next &gt;&gt;</translation>
    </message>
    <message>
        <source>
&lt;h2&gt;Aide de Borvane Didaduze (version {version} du 17/08/04) :&lt;/h2&gt;
&lt;hr&gt;
&lt;p&gt;BorvQt : éditeur de scripts d&apos;animation et chargeur pour l&apos;afficheur à LED
&lt;b&gt;Borvane Didaduze&lt;/b&gt; (96 x 8 points).&lt;/p&gt;
&lt;p&gt;Programme écrit par l&apos;équipe de développement de BorvQt, en C++ avec la bibliothèque Qt.&lt;br&gt;
Contact : pour une question, une erreur ou une suggestion, écrivez à l&apos;équipe BorvQt
par l&apos;intermédiaire du dépôt des sources du programme.&lt;/p&gt;
&lt;p&gt;Les pages suivantes décrivent la barre d&apos;outils, l&apos;édition du script, les modes d&apos;animation,
les communications avec l&apos;afficheur, puis la licence du programme.&lt;/p&gt;
&lt;hr&gt;
&lt;p align=&quot;center&quot;&gt;&lt;b&gt;&lt;u&gt;CLIQUEZ SUR SUIVANT et PRECEDANT pour LIRE l&apos;AIDE !!! &lt;/u&gt;&lt;/b&gt;&lt;/p&gt;
&lt;hr&gt;
</source>
        <translation>
&lt;h2&gt;Borvane Didaduze help (version {version} of 17/08/04):&lt;/h2&gt;
&lt;hr&gt;
&lt;p&gt;BorvQt: animation script editor and uploader for the LED sign
&lt;b&gt;Borvane Didaduze&lt;/b&gt; (96 x 8 dots).&lt;/p&gt;
&lt;p&gt;Program written by the BorvQt development team, in C++ with the Qt library.&lt;br&gt;
Contact: for a question, a fault or a suggestion, write to the BorvQt team
through the program&apos;s source repository.&lt;/p&gt;
&lt;p&gt;The next pages describe the tool bar, editing the script, the animation modes,
the communications with the sign, then the program&apos;s licence.&lt;/p&gt;
&lt;hr&gt;
&lt;p align=&quot;center&quot;&gt;&lt;b&gt;&lt;u&gt;CLICK ON NEXT and PREVIOUS to READ the HELP!!! &lt;/u&gt;&lt;/b&gt;&lt;/p&gt;
&lt;hr&gt;
</translation>
    </message>
    <message>
        <source>
&lt;h2&gt;Edition de script / Animation&lt;/h2&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Effacer Tout&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Efface toute la liste. Si le script n&apos;a pas été sauvegardé, le programme propose d&apos;abord
de le sauvegarder.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Effacer&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Supprime l&apos;item courant de la liste ; les items suivants sont renumérotés.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Ajouter&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Ajoute le message en cours d&apos;édition (texte, mode, vitesse, nombre de passages, durée et
police) comme nouvel item, à la fin de la liste.&lt;/p&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Déplacer&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Déplace l&apos;item courant à la position indiquée dans la case située sous le bouton.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Monter&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Déplace l&apos;item courant d&apos;une place vers le haut.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Descendre&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Déplace l&apos;item courant d&apos;une place vers le bas.&lt;/p&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;OK/Update&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Met à jour l&apos;item courant avec le texte et les réglages de la zone d&apos;édition.&lt;br&gt;
&lt;b&gt;&lt;u&gt;Les modifications d&apos;un item ne sont prises en compte qu&apos;avec ce bouton !&lt;/u&gt;&lt;/b&gt;&lt;/p&gt;
</source>
        <translation>
&lt;h2&gt;Script editing / Animation&lt;/h2&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Clear All&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Clears the whole list. If the script has not been saved, the program first offers to
save it.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Delete&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Deletes the current item from the list; the items after it are numbered again.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Add&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Adds the message being edited (text, mode, speed, number of passes, duration and font)
as a new item, at the end of the list.&lt;/p&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Move&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Moves the current item to the position given in the box below the button.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Up&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Moves the current item one place up.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Down&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Moves the current item one place down.&lt;/p&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;OK/Update&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Updates the current item with the text and the settings of the editing area.&lt;br&gt;
&lt;b&gt;&lt;u&gt;Changes to an item are taken into account only with this button!&lt;/u&gt;&lt;/b&gt;&lt;/p&gt;
</translation>
    </message>
    <message>
        <source>
&lt;h2&gt;Licence&lt;/h2&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Logiciel libre&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
BorvQt est un logiciel libre : vous pouvez le redistribuer et le modifier selon les termes
de la Licence publique générale GNU (GNU GPL), telle que publiée par la Free Software
Foundation, soit la version 3 de cette licence, soit (à votre choix) toute version
ultérieure (GPL-3.0-or-later).&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Aucune garantie&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Ce programme est distribué dans l&apos;espoir qu&apos;il sera utile, mais SANS AUCUNE GARANTIE,
sans même la garantie implicite de QUALITÉ MARCHANDE ou d&apos;ADÉQUATION À UN USAGE
PARTICULIER. Voir la Licence publique générale GNU pour plus de détails.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Texte de la licence&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Le texte complet de la licence se trouve dans le fichier LICENSE, à la racine des sources
du programme. Il est aussi disponible sur https://www.gnu.org/licenses/.&lt;/p&gt;
&lt;hr&gt;
&lt;p&gt;Copyright © 2026 l&apos;équipe de développement de BorvQt.&lt;/p&gt;
</source>
        <translation>
&lt;h2&gt;Licence&lt;/h2&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Free software&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
BorvQt is free software: you can redistribute it and/or modify it under the terms of the
GNU General Public License as published by the Free Software Foundation, either version 3
of the License, or (at your option) any later version (GPL-3.0-or-later).&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;No warranty&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
This program is distributed in the hope that it will be useful, but WITHOUT ANY WARRANTY;
without even the implied warranty of MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.
See the GNU General Public License for more details.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Licence text&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
The full text of the licence is in the file LICENSE, at the root of the program&apos;s
sources. It is also available at https://www.gnu.org/licenses/.&lt;/p&gt;
&lt;hr&gt;
&lt;p&gt;Copyright © 2026 the BorvQt development team.&lt;/p&gt;
</translation>
    </message>
    <message>
        <source>
&lt;h2&gt;Barre d&apos;outils&lt;/h2&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Nouveau&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Vide la liste des items. Si le script n&apos;a pas été sauvegardé, le programme propose
d&apos;abord de le sauvegarder.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Charger Bin&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Charge une image de l&apos;EEPROM depuis un fichier binaire (.bin) : la liste est remplacée
par les messages du fichier.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Sauvegarder Bin&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Sauvegarde l&apos;image de l&apos;EEPROM dans un fichier binaire (.bin). Une boîte de dialogue
demande le nom du fichier.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Imprimer&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Imprime la liste des messages (le script). L&apos;impression se fait uniquement sur papier A4,
et les caractères arabes ne sont pas imprimés.&lt;/p&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Flèche vers le bas&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Transfère le script dans l&apos;EEPROM de l&apos;afficheur (touche F10).&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Flèche vers le haut&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Charge le script depuis l&apos;afficheur vers le PC, pour l&apos;éditer (touche F9).&lt;/p&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Flèche ?&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Aide contextuelle «&amp;nbsp;Qu&apos;est-ce que c&apos;est ?&amp;nbsp;» : cliquez sur la flèche, puis sur un bouton
de la barre d&apos;outils pour obtenir son explication.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Aide&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Affiche cette aide (touche F1). L&apos;aide s&apos;ouvre à la page où vous l&apos;avez laissée.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Quitter&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Quitte le programme. Si le script n&apos;a pas été sauvegardé, une confirmation est demandée.&lt;/p&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Simulateur&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
L&apos;afficheur dessiné au bout de la barre d&apos;outils simule l&apos;animation du message en cours
d&apos;édition. Il donne une bonne idée de l&apos;animation, mais ne respecte pas exactement les temps
de l&apos;afficheur : la référence reste l&apos;afficheur lui-même, avec le bouton «&amp;nbsp;Test Item&amp;nbsp;».&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Aperçu du script&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Touche F5, menu Borvane ou bouton à gauche du simulateur : le simulateur joue toute la liste,
message après message dans l&apos;ordre, chacun avec son mode, sa vitesse et sa police, puis reprend
au premier. La ligne jouée est marquée dans la liste (sans être sélectionnée) et la barre d&apos;état
indique «&amp;nbsp;Aperçu : message n / N&amp;nbsp;». F5 à nouveau, Echap, ou toute modification de la
liste ou des champs d&apos;édition arrête l&apos;aperçu et le simulateur revient au message en cours
d&apos;édition.&lt;br&gt;
Durée de chaque message dans l&apos;aperçu :&lt;br&gt;
- Defilement D-&amp;gt;G, Defilement G-&amp;gt;D, Date, Chute H-&amp;gt;B et Monte B-&amp;gt;H : le nombre de
passages (Nb. Passages, 0 compte pour 1) ; un passage se termine quand le texte est entièrement
sorti de l&apos;afficheur ;&lt;br&gt;
- Fixe, Clignotant, Horloge, Horloge T°C et Volet Bas : la durée, en 1/15 de seconde (15 = 1
seconde) ; pour Volet Bas, la durée compte à partir du moment où le texte est entièrement
découvert.&lt;br&gt;
Comme le simulateur, l&apos;aperçu ne respecte pas exactement les temps de l&apos;afficheur.&lt;/p&gt;
</source>
        <translation>
&lt;h2&gt;Tool bar&lt;/h2&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;New&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Empties the list of items. If the script has not been saved, the program first offers
to save it.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Load Bin&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Loads an EEPROM image from a binary file (.bin): the list is replaced by the file&apos;s
messages.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Save Bin&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Saves the EEPROM image in a binary file (.bin). A dialog asks for the file name.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Print&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Prints the list of messages (the script). Printing is made for A4 paper only, and
Arabic characters are not printed.&lt;/p&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Arrow down&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Transfers the script into the sign&apos;s EEPROM (key F10).&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Arrow up&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Loads the script from the sign into the PC, to edit it (key F9).&lt;/p&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Arrow ?&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
“What&apos;s This?” help: click the arrow, then a button of the tool bar to get its
explanation.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Help&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Shows this help (key F1). The help opens at the page where you left it.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Quit&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Quits the program. If the script has not been saved, you are asked to confirm.&lt;/p&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Simulator&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
The sign drawn at the end of the tool bar simulates the animation of the message being
edited. It gives a good idea of the animation but does not follow the sign&apos;s timings
exactly: the reference remains the sign itself, with the “Test Item” button.&lt;/p&gt;
</translation>
    </message>
    <message>
        <source>
&lt;h2&gt;Communications / Transfert&lt;/h2&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Ports COM&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Port série sur lequel l&apos;afficheur est branché ; COM1 par défaut. Si un autre programme
occupe déjà le port, choisissez un autre numéro de port. Avec un câble de plus de 5 m, le
fonctionnement risque d&apos;être perturbé. Le port choisi est mémorisé dans le fichier
borvQt.ini.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Type EEPROM&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Type de l&apos;EEPROM montée dans l&apos;afficheur : «&amp;nbsp;24C64&amp;nbsp;» pour 63 messages, «&amp;nbsp;24C128&amp;nbsp;» pour
127 messages, «&amp;nbsp;24C256&amp;nbsp;» pour 254 messages. 24C64 par défaut.&lt;/p&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Charger EE&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Charge le contenu de l&apos;EEPROM de l&apos;afficheur dans la liste.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Transférer EE&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Transfère la liste dans l&apos;EEPROM de l&apos;afficheur, puis le redémarre (RESET) et le remet
à l&apos;heure.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Durée du transfert&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Environ 20 secondes pour lire une 24C256 et 25 secondes pour l&apos;écrire ; environ 6 secondes
pour une 24C64. La barre de progression et l&apos;afficheur lui-même montrent l&apos;avancement. La
fenêtre reste utilisable pendant ce temps.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Annuler&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Pendant un transfert, le bouton «&amp;nbsp;Annuler&amp;nbsp;» à côté de la barre de progression (ou la
touche Echap) l&apos;arrête. Une lecture s&apos;arrête aussitôt et la liste reste telle qu&apos;elle était.
Une écriture s&apos;arrête après le bloc en cours : l&apos;afficheur contient alors une liste incomplète,
transférez-la de nouveau. Fermer la fenêtre pendant un transfert demande s&apos;il faut l&apos;annuler.&lt;/p&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Infos&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Lit la température de l&apos;afficheur et la version de son programme (firmware).&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Horloge-&amp;gt;Borvane&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Règle l&apos;heure et la date de l&apos;afficheur sur l&apos;horloge du PC.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Test Item&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Fait jouer tout de suite par l&apos;afficheur l&apos;item en cours d&apos;édition, pour l&apos;essayer (sans
ligne sélectionnée, le message saisi dans le formulaire). Le texte est limité à 77
caractères ; le script téléchargé dans l&apos;afficheur n&apos;est pas modifié.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Start Script&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Fait redémarrer le script au début. Permet aussi de sortir du mode test.&lt;/p&gt;
</source>
        <translation>
&lt;h2&gt;Communications / Transfer&lt;/h2&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;COM ports&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
The serial port the sign is plugged into; COM1 by default. If another program already
holds the port, choose another port number. With a cable longer than 5 m, the link may
not work well. The port chosen is kept in the file borvQt.ini.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;EEPROM type&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
The type of the EEPROM fitted in the sign: “24C64” for 63 messages, “24C128” for
127 messages, “24C256” for 254 messages. 24C64 by default.&lt;/p&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Load EE&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Loads the content of the sign&apos;s EEPROM into the list.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Transfer EE&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Transfers the list into the sign&apos;s EEPROM, then restarts the sign (RESET) and sets its
clock.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Transfer time&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
About 20 seconds to read a 24C256 and 25 seconds to write it; about 6 seconds for a
24C64. The progress bar and the sign itself show how far it has got. The window can be used
meanwhile.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Cancel&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
During a transfer, the “Annuler” (Cancel) button beside the progress bar, or the Escape key,
stops it. A read stops at once and the list stays as it was. A write stops after the block
under way: the sign then holds an incomplete list, transfer it again. Closing the window during
a transfer asks whether to cancel it.&lt;/p&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Info&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Reads the sign&apos;s temperature and the version of its program (firmware).&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Clock-&amp;gt;Borvane&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Sets the sign&apos;s time and date from the PC&apos;s clock.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Test Item&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Makes the sign play the item being edited at once, to try it (with no row highlighted, the
message typed in the form). The text is limited to 77 characters; the script downloaded into
the sign is not changed.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Start Script&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Restarts the script from its beginning. Also leaves the test mode.&lt;/p&gt;
</translation>
    </message>
    <message>
        <source>
&lt;h2&gt;Animation&lt;/h2&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Max messages&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Nombre maximum de messages que peut contenir l&apos;EEPROM de l&apos;afficheur. Il dépend du type
d&apos;EEPROM choisi : 63 par défaut.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Nombre de caractères / Zone de texte&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Nombre de caractères du message en cours d&apos;édition, que l&apos;on tape dans la zone de texte
(84 caractères au plus).
Les caractères que l&apos;afficheur ne montre pas dans la police choisie (lettres capitales accentuées
en 8x8, toute lettre accentuée en 5x7, émoticônes) sont soulignés en rouge ; leur bulle d&apos;aide dit
ce que l&apos;afficheur montre à leur place.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Zone de texte : Police Arabe&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Le texte arabe est traité lorsque la police «&amp;nbsp;Font8x8 Arabe&amp;nbsp;» est choisie. La zone de texte
du bas, en lecture seule, montre le texte exactement comme l&apos;afficheur le montrera.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Police&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
La police 5x7 affiche 16 caractères, la police 8x8 en affiche 12 et la police 16x8 en
affiche 6. Un texte arabe demande la police «&amp;nbsp;Font8x8 Arabe&amp;nbsp;» ; un texte latin écrit dans
cette police est affiché inversé.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Mode&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Choix du mode d&apos;animation du message. Chaque mode est décrit ci-dessous : la signification
des réglages «&amp;nbsp;Vitesse&amp;nbsp;», «&amp;nbsp;Nb. Passages&amp;nbsp;» et «&amp;nbsp;Durée&amp;nbsp;», puis un exemple.&lt;/p&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;/!\ NOTE IMPORTANTE SUR LES REGLAGES DE VITESSE, NB.PASS. et DUREE&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Une valeur tapée au clavier n&apos;est prise en compte qu&apos;après la touche Entrée (ou quand vous
passez à un autre champ). Avec la molette de la souris ou les flèches, la valeur est prise
en compte tout de suite.&lt;/p&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Defilement D-&amp;gt;G / G-&amp;gt;D&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Le texte défile de droite à gauche, ou de gauche à droite.&lt;br&gt;
Vitesse : 0 = rapide, 3 = normal, 10 = lent, 255 = très lent.&lt;br&gt;
Nb. Passages : 1 par défaut.&lt;br&gt;
Durée : non utilisée.&lt;br&gt;
Exemple : Vitesse = 3 ; Nb. Passages = 1 ; Durée = 1.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Chute H-&amp;gt;B / Monte B-&amp;gt;H&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Le texte tombe du haut vers le bas, ou monte du bas vers le haut, en s&apos;arrêtant au milieu.&lt;br&gt;
Vitesse : 0 = rapide, 60 = normal, 255 = lent.&lt;br&gt;
Nb. Passages : 1 par défaut.&lt;br&gt;
Durée : temps pendant lequel le texte reste fixe au milieu (1 = pas de pause).&lt;br&gt;
Exemple : Vitesse = 60 ; Nb. Passages = 1 ; Durée = 3.&lt;br&gt;
&lt;i&gt;Le texte affiché est limité à 16 caractères avec la police 5x7 et à 12 caractères avec
la police 8x8.&lt;/i&gt;&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Fixe&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Le texte reste fixe.&lt;br&gt;
Vitesse : non utilisée.&lt;br&gt;
Nb. Passages : non utilisé.&lt;br&gt;
Durée : en 1/15 de seconde (15 = 1 seconde).&lt;br&gt;
Exemple : Vitesse = 0 ; Nb. Passages = 1 ; Durée = 45 (3 secondes).&lt;br&gt;
&lt;i&gt;Le texte affiché est limité à 16 caractères avec la police 5x7 et à 12 caractères avec
la police 8x8.&lt;/i&gt;&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Clignotant&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Le texte clignote.&lt;br&gt;
Vitesse : 15 = rapport cyclique de 50&amp;nbsp;%, 5 = rapport cyclique de 25&amp;nbsp;%.&lt;br&gt;
Nb. Passages : non utilisé.&lt;br&gt;
Durée : en 1/15 de seconde.&lt;br&gt;
Exemple : Vitesse = 15 ; Nb. Passages = 1 ; Durée = 60 (4 secondes).&lt;br&gt;
&lt;i&gt;Le texte affiché est limité à 16 caractères avec la police 5x7 et à 12 caractères avec
la police 8x8.&lt;/i&gt;&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Date (&quot;Dimanche 29 fevrier 2004&quot;) : Défilement D-&amp;gt;G&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
La date défile de droite à gauche à la place du texte. L&apos;afficheur possède un calendrier
perpétuel valable jusqu&apos;en 2099 : il calcule la date lui-même. Remettez-le à l&apos;heure de temps
en temps avec «&amp;nbsp;Horloge-&amp;gt;Borvane&amp;nbsp;».&lt;br&gt;
Vitesse : comme pour «&amp;nbsp;Defilement D-&amp;gt;G / G-&amp;gt;D&amp;nbsp;».&lt;br&gt;
Nb. Passages : 1 par défaut.&lt;br&gt;
Durée : non utilisée.&lt;br&gt;
Exemple : Vitesse = 3 ; Nb. Passages = 1 ; Durée = 1.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Horloge (&quot;hh:mm.ss&quot;)&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
L&apos;heure s&apos;affiche à la place du texte.&lt;br&gt;
Vitesse : non utilisée.&lt;br&gt;
Nb. Passages : non utilisé.&lt;br&gt;
Durée : en 1/15 de seconde.&lt;br&gt;
Exemple : Vitesse = 1 ; Nb. Passages = 1 ; Durée = 45 (3 secondes).&lt;br&gt;
&lt;b&gt;Attention :&lt;/b&gt; avec la police 16x8, seul «&amp;nbsp;hh:mm.&amp;nbsp;» est visible.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Horloge T°C (&lt;span style=&quot;white-space:pre&quot;&gt;&quot;hh:mm  +xx°C&quot;&lt;/span&gt;)&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
L&apos;heure et la température s&apos;affichent à la place du texte.&lt;br&gt;
Vitesse : non utilisée.&lt;br&gt;
Nb. Passages : non utilisé.&lt;br&gt;
Durée : en 1/15 de seconde.&lt;br&gt;
Exemple : Vitesse = 1 ; Nb. Passages = 1 ; Durée = 45 (3 secondes).&lt;br&gt;
&lt;b&gt;Attention :&lt;/b&gt; avec la police 16x8, seul «&amp;nbsp;hh:mm&amp;nbsp;» est visible.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Volet Bas&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Le texte se découvre ligne par ligne, en commençant par la ligne du bas, puis reste affiché.&lt;br&gt;
Vitesse : 0 = rapide, 15 = normal, 80 = lent.&lt;br&gt;
Nb. Passages : non utilisé.&lt;br&gt;
Durée : temps pendant lequel le texte reste affiché (20 = moyen, 255 = très long).&lt;br&gt;
Exemple : Vitesse = 15 ; Nb. Passages = 1 ; Durée = 20.&lt;br&gt;
&lt;i&gt;Le texte affiché est limité à 16 caractères avec la police 5x7 et à 12 caractères avec
la police 8x8.&lt;/i&gt;&lt;/p&gt;
</source>
        <translation>
&lt;h2&gt;Animation&lt;/h2&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Max messages&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
The largest number of messages the sign&apos;s EEPROM can hold. It depends on the EEPROM type
chosen: 63 by default.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Number of characters / Text box&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Number of characters of the message being edited, typed in the text box (84 characters
at most).
The characters the sign does not show in the chosen font (accented capitals in 8x8, every
accented letter in 5x7, emoji) are underlined in red; their tool tip says what the sign shows
in their place.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Text box: Arabic font&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Arabic text is handled when the font “Font8x8 Arabic” is chosen. The lower, read-only
text box shows the text exactly as the sign will show it.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Font&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
The 5x7 font shows 16 characters, the 8x8 font 12 and the 16x8 font 6. Arabic text
needs the font “Font8x8 Arabic”; Latin text written in that font is shown reversed.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Mode&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
The choice of the message&apos;s animation mode. Each mode is described below: the meaning
of the settings “Speed”, “Passes” and “Duration”, then an example.&lt;/p&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;/!\ IMPORTANT NOTE ON THE SPEED, PASSES and DURATION SETTINGS&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
A value typed on the keyboard is taken into account only after the Enter key (or when
you move to another field). With the mouse wheel or the arrows, the value is taken into
account at once.&lt;/p&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Scroll R-&amp;gt;L / L-&amp;gt;R&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
The text scrolls from right to left, or from left to right.&lt;br&gt;
Speed: 0 = fast, 3 = normal, 10 = slow, 255 = very slow.&lt;br&gt;
Passes: 1 by default.&lt;br&gt;
Duration: not used.&lt;br&gt;
Example: Speed = 3; Passes = 1; Duration = 1.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Drop T-&amp;gt;B / Rise B-&amp;gt;T&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
The text drops from the top to the bottom, or rises from the bottom to the top, and stops
in the middle.&lt;br&gt;
Speed: 0 = fast, 60 = normal, 255 = slow.&lt;br&gt;
Passes: 1 by default.&lt;br&gt;
Duration: time the text stays still in the middle (1 = no pause).&lt;br&gt;
Example: Speed = 60; Passes = 1; Duration = 3.&lt;br&gt;
&lt;i&gt;The text shown is limited to 16 characters with the 5x7 font and to 12 characters with
the 8x8 font.&lt;/i&gt;&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Fixed&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
The text stays still.&lt;br&gt;
Speed: not used.&lt;br&gt;
Passes: not used.&lt;br&gt;
Duration: in 1/15 of a second (15 = 1 second).&lt;br&gt;
Example: Speed = 0; Passes = 1; Duration = 45 (3 seconds).&lt;br&gt;
&lt;i&gt;The text shown is limited to 16 characters with the 5x7 font and to 12 characters with
the 8x8 font.&lt;/i&gt;&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Blinking&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
The text blinks.&lt;br&gt;
Speed: 15 = 50&amp;nbsp;% duty cycle, 5 = 25&amp;nbsp;% duty cycle.&lt;br&gt;
Passes: not used.&lt;br&gt;
Duration: in 1/15 of a second.&lt;br&gt;
Example: Speed = 15; Passes = 1; Duration = 60 (4 seconds).&lt;br&gt;
&lt;i&gt;The text shown is limited to 16 characters with the 5x7 font and to 12 characters with
the 8x8 font.&lt;/i&gt;&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Date (&quot;Dimanche 29 fevrier 2004&quot;): Scroll R-&amp;gt;L&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
The date scrolls from right to left in place of the text. The sign shows it in French, as
above. The sign has a perpetual calendar valid until 2099: it works out the date itself.
Set it from time to time with “Clock-&amp;gt;Borvane”.&lt;br&gt;
Speed: as for “Scroll R-&amp;gt;L / L-&amp;gt;R”.&lt;br&gt;
Passes: 1 by default.&lt;br&gt;
Duration: not used.&lt;br&gt;
Example: Speed = 3; Passes = 1; Duration = 1.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Clock (&quot;hh:mm.ss&quot;)&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
The time shows in place of the text.&lt;br&gt;
Speed: not used.&lt;br&gt;
Passes: not used.&lt;br&gt;
Duration: in 1/15 of a second.&lt;br&gt;
Example: Speed = 1; Passes = 1; Duration = 45 (3 seconds).&lt;br&gt;
&lt;b&gt;Note:&lt;/b&gt; with the 16x8 font, only “hh:mm.” is visible.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Clock T°C (&lt;span style=&quot;white-space:pre&quot;&gt;&quot;hh:mm  +xx°C&quot;&lt;/span&gt;)&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
The time and the temperature show in place of the text.&lt;br&gt;
Speed: not used.&lt;br&gt;
Passes: not used.&lt;br&gt;
Duration: in 1/15 of a second.&lt;br&gt;
Example: Speed = 1; Passes = 1; Duration = 45 (3 seconds).&lt;br&gt;
&lt;b&gt;Note:&lt;/b&gt; with the 16x8 font, only “hh:mm” is visible.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Bottom Shutter&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
The text is uncovered line by line, starting with the bottom line, then stays shown.&lt;br&gt;
Speed: 0 = fast, 15 = normal, 80 = slow.&lt;br&gt;
Passes: not used.&lt;br&gt;
Duration: time the text stays shown (20 = medium, 255 = very long).&lt;br&gt;
Example: Speed = 15; Passes = 1; Duration = 20.&lt;br&gt;
&lt;i&gt;The text shown is limited to 16 characters with the 5x7 font and to 12 characters with
the 8x8 font.&lt;/i&gt;&lt;/p&gt;
</translation>
    </message>
</context>
<context>
    <name>LinkSettings</name>
    <message>
        <source>%1 n&apos;est pas un fichier ordinaire</source>
        <translation>%1 is not a regular file</translation>
    </message>
    <message>
        <source>%1 est un lien vers un fichier absent</source>
        <translation>%1 is a link to a missing file</translation>
    </message>
    <message>
        <source>dossier %1 impossible à créer</source>
        <translation>folder %1 cannot be created</translation>
    </message>
    <message>
        <source>octet nul dans le nom du périphérique</source>
        <translation>a zero byte in the device name</translation>
    </message>
    <message>
        <source>nom de périphérique trop long</source>
        <translation>device name too long</translation>
    </message>
    <message>
        <source>%1 dépasse %2 octets : lu en partie seulement, il n&apos;est pas réécrit</source>
        <translation>%1 is over %2 bytes: read in part only, it is not rewritten</translation>
    </message>
    <message>
        <source>%1, ligne %2 refusée : %3</source>
        <translation>%1, line %2 refused: %3</translation>
    </message>
</context>
<context>
    <name>ListEditor</name>
    <message>
        <source>Nombre maximum de messages atteint.
Veuillez changer d&apos;EEPROM !</source>
        <translation>Maximum number of messages reached.
Please change the EEPROM!</translation>
    </message>
    <message>
        <source>Le message est vide : l&apos;ajouter quand même ?</source>
        <translation>The message is empty: add it anyway?</translation>
    </message>
    <message>
        <source>Oui</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Non</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Ajouter</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>OK / Update</source>
        <translation>OK / Update</translation>
    </message>
    <message>
        <source>Le message %1 a été modifié sans être appliqué à la liste.
Appliquer la modification ?</source>
        <translation>Message %1 was changed but the change was not applied to the list.
Apply the change?</translation>
    </message>
    <message>
        <source>Appliquer</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Ignorer</source>
        <translation>Ignore</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Dupliquer</source>
        <translation>Duplicate</translation>
    </message>
    <message>
        <source>Effacer</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Effacer Tout</source>
        <translation>Clear All</translation>
    </message>
    <message>
        <source>Voulez vous vraiment tout effacer sans sauvegarder !</source>
        <translation>Do you really want to clear everything without saving?</translation>
    </message>
    <message>
        <source>Effacer quand même</source>
        <translation>Clear anyway</translation>
    </message>
    <message>
        <source>Monter</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>Descendre</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>Déplacer</source>
        <translation>Move</translation>
    </message>
</context>
<context>
    <name>MqttPayloads</name>
    <message>
        <source>champ inconnu : %1</source>
        <translation>unknown field: %1</translation>
    </message>
    <message>
        <source>« id » doit être une chaîne ou un nombre</source>
        <translation>“id” must be a string or a number</translation>
    </message>
    <message>
        <source>« %1 » : nombre entier de %2 à %3 attendu</source>
        <translation>“%1”: whole number from %2 to %3 expected</translation>
    </message>
    <message>
        <source>« text » : chaîne de caractères attendue</source>
        <translation>“text”: string expected</translation>
    </message>
    <message>
        <source>« mode » : une lettre de %1 attendue</source>
        <translation>“mode”: one letter of %1 expected</translation>
    </message>
    <message>
        <source>« font » : %1 attendu</source>
        <translation>“font”: %1 expected</translation>
    </message>
    <message>
        <source>le texte n&apos;est pas en UTF-8</source>
        <translation>the text is not UTF-8</translation>
    </message>
    <message>
        <source>le texte est vide</source>
        <translation>the text is empty</translation>
    </message>
    <message>
        <source>« playlist » : chaîne de caractères attendue</source>
        <translation>“playlist”: string expected</translation>
    </message>
    <message>
        <source>le nom n&apos;est pas en UTF-8</source>
        <translation>the name is not UTF-8</translation>
    </message>
    <message>
        <source>aucune playlist nommée</source>
        <translation>no playlist named</translation>
    </message>
</context>
<context>
    <name>NetPort</name>
    <message>
        <source>nom de port réseau mal formé : « %1 » (attendu tcp://HÔTE:PORT ou rfc2217://HÔTE:PORT)</source>
        <translation>malformed network port name “%1” (expected tcp://HOST:PORT or rfc2217://HOST:PORT)</translation>
    </message>
    <message>
        <source>hôte inconnu : %1</source>
        <translation>unknown host: %1</translation>
    </message>
    <message>
        <source>le nom %1 ne se résout pas : %2</source>
        <translation>the name %1 does not resolve: %2</translation>
    </message>
    <message>
        <source>connexion refusée par %1 (aucun serveur n&apos;écoute sur ce port)</source>
        <translation>connection refused by %1 (no server listens on that port)</translation>
    </message>
    <message>
        <source>,</source>
        <comment>decimal mark</comment>
        <translation>.</translation>
    </message>
    <message>
        <source>pas de réponse de %1 en %2 s</source>
        <translation>no answer from %1 in %2 s</translation>
    </message>
    <message>
        <source>hôte %1 injoignable</source>
        <translation>host %1 unreachable</translation>
    </message>
    <message>
        <source>réseau injoignable pour %1</source>
        <translation>network unreachable for %1</translation>
    </message>
    <message>
        <source>connexion à %1 impossible : %2</source>
        <translation>cannot connect to %1: %2</translation>
    </message>
    <message>
        <source>%1 a fermé la connexion</source>
        <translation>%1 closed the connection</translation>
    </message>
    <message>
        <source>%1 a fermé la connexion pendant la négociation Telnet</source>
        <translation>%1 closed the connection during the Telnet negotiation</translation>
    </message>
    <message>
        <source>%1 a fermé la connexion pendant le réglage de la ligne</source>
        <translation>%1 closed the connection while the line was being set</translation>
    </message>
    <message>
        <source>%1 en disant « %2 »</source>
        <translation>%1 saying “%2”</translation>
    </message>
    <message>
        <source>%1 ne répond pas en Telnet (RFC 2217) : pour un port TCP brut, écrivez tcp://</source>
        <translation>%1 does not answer in Telnet (RFC 2217): for a raw TCP port, write tcp://</translation>
    </message>
    <message>
        <source>%1 n&apos;accepte pas le contrôle du port série (RFC 2217) : côté ser2net, l&apos;accepteur doit être telnet(rfc2217)</source>
        <translation>%1 does not accept the serial port control (RFC 2217): in ser2net, the accepter must be telnet(rfc2217)</translation>
    </message>
    <message>
        <source>%1 ne confirme pas le débit de la ligne (RFC 2217)</source>
        <translation>%1 does not confirm the line&apos;s rate (RFC 2217)</translation>
    </message>
    <message>
        <source>%1 règle la ligne à %2 bit/s au lieu de %3</source>
        <translation>%1 sets the line to %2 bit/s instead of %3</translation>
    </message>
    <message>
        <source>tcp:// et rfc2217:// ne s&apos;ouvrent que sous Linux</source>
        <translation>tcp:// and rfc2217:// open only on Linux</translation>
    </message>
    <message>
        <source>%1 (adresses essayées : %2)</source>
        <translation>%1 (addresses tried: %2)</translation>
    </message>
    <message>
        <source>le nom %1 ne se résout pas en %2 s : le serveur de noms ne répond pas</source>
        <translation>the name %1 does not resolve within %2 s: the name server does not answer</translation>
    </message>
    <message>
        <source>%1 envoie des données sans fin (plus de %2 octets sans demande) : ce n&apos;est pas une enseigne qui répond</source>
        <translation>%1 sends data without end (more than %2 bytes unasked): this is not a sign answering</translation>
    </message>
</context>
<context>
    <name>PrintLayout</name>
    <message>
        <source>Item</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Vitesse</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Nb.pass</source>
        <translation>Passes</translation>
    </message>
    <message>
        <source>Durée</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>Police</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Mode : &apos;D&apos;=Droite-&gt;Gauche, &apos;G&apos;=Gauche-&gt;Droite, &apos;B&apos;=Haut-&gt;Bas, &apos;H&apos;=Bas-&gt;Haut</source>
        <translation>Mode: &apos;D&apos;=Right-&gt;Left, &apos;G&apos;=Left-&gt;Right, &apos;B&apos;=Top-&gt;Bottom, &apos;H&apos;=Bottom-&gt;Top</translation>
    </message>
    <message>
        <source>&apos;F&apos;=Fixe, &apos;C&apos;=Clignotant, &apos;P&apos;=Pendule, &apos;p&apos;=Pendule T°C, &apos;W&apos;=Date, &apos;b&apos;=Volet Bas</source>
        <translation>&apos;F&apos;=Fixed, &apos;C&apos;=Blinking, &apos;P&apos;=Clock, &apos;p&apos;=Clock T°C, &apos;W&apos;=Date, &apos;b&apos;=Bottom Shutter</translation>
    </message>
    <message>
        <source>Page %1      %2</source>
        <translation>Page %1      %2</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>éditeur de l&apos;équipe BorvQt</source>
        <translation>editor by the BorvQt team</translation>
    </message>
</context>
<context>
    <name>RUZireWindow</name>
    <message>
        <source>Borvane</source>
        <translation>Borvane</translation>
    </message>
    <message>
        <source>Clipboard text</source>
        <translation>Clipboard text</translation>
    </message>
    <message>
        <source>Aide</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>File Operations</source>
        <translation>File Operations</translation>
    </message>
    <message>
        <source>Nouveau</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Cliquez sur ce bouton pour Vider la liste d&apos;item.&lt;br&gt;&lt;br&gt;Vous pouvez aussi selectionner la commande &lt;b&gt;Nouveau&lt;/b&gt; du menu fichier.</source>
        <translation>Click this button to empty the list of items.&lt;br&gt;&lt;br&gt;You can also choose the command &lt;b&gt;New&lt;/b&gt; of the File menu.</translation>
    </message>
    <message>
        <source>Charger fichier binaire</source>
        <translation>Load binary file</translation>
    </message>
    <message>
        <source>Cliquez sur ce bouton pour ouvrir un fichier binaire.&lt;br&gt;&lt;br&gt;Vous pouvez aussi selectionner la commande &lt;b&gt;Charger .bin&lt;/b&gt; du menu fichier.</source>
        <translation>Click this button to open a binary file.&lt;br&gt;&lt;br&gt;You can also choose the command &lt;b&gt;Load BIN&lt;/b&gt; of the File menu.</translation>
    </message>
    <message>
        <source>Sauvegarder fichier binaire</source>
        <translation>Save binary file</translation>
    </message>
    <message>
        <source>Cliquez sur ce bouton pour sauvegarder la liste dans un fichier binaire. Une boîte de dialogue vous demandera le nom du fichier.&lt;br&gt;&lt;br&gt;Vous pouvez aussi selectionner la commande &lt;b&gt;Sauvegarder .bin&lt;/b&gt; du menu fichier.</source>
        <translation>Click this button to save the list in a binary file. A dialog will ask you for the file name.&lt;br&gt;&lt;br&gt;You can also choose the command &lt;b&gt;Save BIN&lt;/b&gt; of the File menu.</translation>
    </message>
    <message>
        <source>Imprimer le Script</source>
        <translation>Print the Script</translation>
    </message>
    <message>
        <source>Cliquez sur ce bouton pour imprimer le Script en cours d&apos;édition.&lt;br&gt;&lt;br&gt;Vous pouvez aussi selectionner la commande &lt;b&gt;Imprimer script&lt;/b&gt; du menu fichier.</source>
        <translation>Click this button to print the Script being edited.&lt;br&gt;&lt;br&gt;You can also choose the command &lt;b&gt;Print Script&lt;/b&gt; of the File menu.</translation>
    </message>
    <message>
        <source>Transférer vers EEPROM</source>
        <translation>Transfer to EEPROM</translation>
    </message>
    <message>
        <source>Cliquez sur ce bouton pour charger le Script en cours d&apos;édition dans le Borvane Didaduze.</source>
        <translation>Click this button to load the Script being edited into the Borvane Didaduze.</translation>
    </message>
    <message>
        <source>Charger EEPROM</source>
        <translation>Load EEPROM</translation>
    </message>
    <message>
        <source>Cliquez sur ce bouton pour transférer le Script du Borvane Didaduze vers le PC pour l&apos;éditer.</source>
        <translation>Click this button to transfer the Script from the Borvane Didaduze to the PC to edit it.</translation>
    </message>
    <message>
        <source>Quitter</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>&amp;Fichier</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Borvane</source>
        <translation>&amp;Borvane</translation>
    </message>
    <message>
        <source>&amp;Motif</source>
        <translation>&amp;Motif</translation>
    </message>
    <message>
        <source>&amp;CDE</source>
        <translation>&amp;CDE</translation>
    </message>
    <message>
        <source>&amp;Platinum</source>
        <translation>&amp;Platinum</translation>
    </message>
    <message>
        <source>&amp;Windows</source>
        <translation>&amp;Windows</translation>
    </message>
    <message>
        <source>&amp;Aide</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;A propos de Borvane Didaduze ...</source>
        <translation>&amp;About Borvane Didaduze ...</translation>
    </message>
    <message>
        <source>BorvQt %1 : éditeur et chargeur de messages du Borvane Didaduze</source>
        <translation>BorvQt %1: message editor and uploader for the Borvane Didaduze</translation>
    </message>
    <message>
        <source>A propos de Borvane Didaduze %1</source>
        <translation>About Borvane Didaduze %1</translation>
    </message>
    <message>
        <source>BorvQt %1

Éditeur et chargeur de messages pour l&apos;enseigne à LED Borvane Didaduze.

Écrit par l&apos;équipe BorvQt.
Logiciel libre, sous licence GNU GPL version 3 ou ultérieure.
Questions et remarques : voir le fichier README fourni avec le programme.</source>
        <translation>BorvQt %1

Message editor and uploader for the Borvane Didaduze LED sign.

Written by the BorvQt team.
Free software, under the GNU GPL version 3 or later.
Questions and remarks: see the README file that comes with the program.</translation>
    </message>
    <message>
        <source>Le script d&apos;animation n&apos;a pas été sauvé !</source>
        <translation>The animation script has not been saved!</translation>
    </message>
    <message>
        <source>Quitter quand même</source>
        <translation>Quit anyway</translation>
    </message>
    <message>
        <source>Aperçu du script</source>
        <translation>Script preview</translation>
    </message>
    <message>
        <source>Cliquez sur ce bouton pour voir dans le simulateur tout le Script, message après message, comme le Borvane Didaduze le jouera.&lt;br&gt;&lt;br&gt;F5 ou Echap pour arrêter ; toute modification de la liste ou des champs d&apos;édition l&apos;arrête aussi.</source>
        <translation>Click this button to see the whole Script in the simulator, message after message, as the Borvane Didaduze will play it.&lt;br&gt;&lt;br&gt;F5 or Escape to stop; any change to the list or to the editing fields stops it too.</translation>
    </message>
    <message>
        <source>Un transfert avec le Borvane est en cours.
L&apos;annuler et quitter ?</source>
        <translation>A transfer with the Borvane is running.
Cancel it and quit?</translation>
    </message>
    <message>
        <source>Annuler le transfert et quitter</source>
        <translation>Cancel the transfer and quit</translation>
    </message>
    <message>
        <source>Continuer le transfert</source>
        <translation>Go on with the transfer</translation>
    </message>
    <message>
        <source>Annuler le transfert</source>
        <translation>Cancel the transfer</translation>
    </message>
    <message>
        <source>Annuler l&apos;exportation de l&apos;animation</source>
        <translation>Cancel the animation export</translation>
    </message>
    <message>
        <source>Sans titre</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>&amp;Transférer vers EEPROM</source>
        <translation>&amp;Transfer to EEPROM</translation>
    </message>
    <message>
        <source>&amp;Charger EEPROM</source>
        <translation>&amp;Load EEPROM</translation>
    </message>
    <message>
        <source>&amp;Nouveau</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>&amp;Charger BIN</source>
        <translation>&amp;Load BIN</translation>
    </message>
    <message>
        <source>&amp;Sauvegarder BIN</source>
        <translation>&amp;Save BIN</translation>
    </message>
    <message>
        <source>&amp;Importer un script (texte)…</source>
        <translation>&amp;Import a script (text)…</translation>
    </message>
    <message>
        <source>&amp;Exporter le script (texte)…</source>
        <translation>&amp;Export the script (text)…</translation>
    </message>
    <message>
        <source>Exporter l&apos;&amp;animation…</source>
        <translation>Export the &amp;animation…</translation>
    </message>
    <message>
        <source>Im&amp;primer Script</source>
        <translation>&amp;Print Script</translation>
    </message>
    <message>
        <source>&amp;Quitter</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>Édi&amp;tion</source>
        <translation>Ed&amp;it</translation>
    </message>
    <message>
        <source>&amp;Annuler</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>&amp;Rétablir</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>&amp;Dupliquer</source>
        <translation>&amp;Duplicate</translation>
    </message>
    <message>
        <source>&amp;Vérifier après l&apos;écriture</source>
        <translation>&amp;Verify after writing</translation>
    </message>
    <message>
        <source>Th&amp;ème</source>
        <translation>&amp;Theme</translation>
    </message>
    <message>
        <source>Motif&amp;+</source>
        <translation>Motif&amp;+</translation>
    </message>
    <message>
        <source>A&amp;ide</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Aperçu du script</source>
        <translation>Script &amp;preview</translation>
    </message>
</context>
<context>
    <name>RecoveryCopy</name>
    <message>
        <source>ce n&apos;est pas une copie de secours de BorvQt</source>
        <translation>this is not a BorvQt recovery copy</translation>
    </message>
    <message>
        <source>le dossier %1 ne peut pas être créé</source>
        <translation>the folder %1 cannot be created</translation>
    </message>
    <message>
        <source>le verrou %1 ne peut pas être pris</source>
        <translation>the lock %1 cannot be taken</translation>
    </message>
</context>
<context>
    <name>ScriptPreview</name>
    <message>
        <source>Aperçu : la liste est vide</source>
        <translation>Preview: the list is empty</translation>
    </message>
    <message>
        <source>Aperçu : message %1 / %2</source>
        <translation>Preview: message %1 / %2</translation>
    </message>
    <message>
        <source>Aperçu : </source>
        <extracomment>How the preview&apos;s status texts begin, so that it takes back its own and no other.</extracomment>
        <translation>Preview: </translation>
    </message>
</context>
<context>
    <name>SerialPorts</name>
    <message>
        <source> (n° %1)</source>
        <translation> (no. %1)</translation>
    </message>
</context>
<context>
    <name>ServiceConfig</name>
    <message>
        <source>un tableau</source>
        <translation>an array</translation>
    </message>
    <message>
        <source>un objet</source>
        <translation>an object</translation>
    </message>
    <message>
        <source>playlist %1 inconnue</source>
        <translation>unknown playlist %1</translation>
    </message>
    <message>
        <source>%1 : %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>objet { … } attendu, pas %1</source>
        <translation>object { … } expected, not %1</translation>
    </message>
    <message>
        <source>champ inconnu</source>
        <translation>unknown field</translation>
    </message>
    <message>
        <source>champ manquant</source>
        <translation>missing field</translation>
    </message>
    <message>
        <source>chaîne de caractères attendue, pas %1</source>
        <translation>string expected, not %1</translation>
    </message>
    <message>
        <source>chaîne vide</source>
        <translation>empty string</translation>
    </message>
    <message>
        <source>tableau [ … ] attendu, pas %1</source>
        <translation>array [ … ] expected, not %1</translation>
    </message>
    <message>
        <source>liste vide</source>
        <translation>empty list</translation>
    </message>
    <message>
        <source>%1 en double</source>
        <translation>%1 twice</translation>
    </message>
    <message>
        <source>%1 attendu, pas %2</source>
        <translation>%1 expected, not %2</translation>
    </message>
    <message>
        <source>version %1 inconnue, celle-ci lit la version %2</source>
        <translation>unknown version %1, this one reads version %2</translation>
    </message>
    <message>
        <source>aucune playlist</source>
        <translation>no playlist</translation>
    </message>
    <message>
        <source>nom %1 incorrect (lettres, chiffres et « - »)</source>
        <translation>wrong name %1 (letters, digits and “-”)</translation>
    </message>
    <message>
        <source>%1 n&apos;est pas un nom de fichier relatif au dossier de la configuration</source>
        <translation>%1 is not a file name relative to the configuration’s folder</translation>
    </message>
    <message>
        <source>aucune enseigne</source>
        <translation>no sign</translation>
    </message>
    <message>
        <source>nom %1 déjà pris par signs[%2]</source>
        <translation>name %1 already taken by signs[%2]</translation>
    </message>
    <message>
        <source>type %1 inconnu (%2)</source>
        <translation>unknown type %1 (%2)</translation>
    </message>
    <message>
        <source>fuseau horaire %1 inconnu (un nom IANA comme « Europe/Paris »)</source>
        <translation>unknown time zone %1 (an IANA name such as “Europe/Paris”)</translation>
    </message>
    <message>
        <source>jour %1 inconnu (mon, tue, wed, thu, fri, sat ou sun)</source>
        <translation>unknown day %1 (mon, tue, wed, thu, fri, sat or sun)</translation>
    </message>
    <message>
        <source>heure %1 incorrecte (« HH:MM » ou « HH:MM:SS », de 00:00 à 23:59:59)</source>
        <translation>wrong time %1 (“HH:MM” or “HH:MM:SS”, from 00:00 to 23:59:59)</translation>
    </message>
    <message>
        <source>date %1 incorrecte (« AAAA-MM-JJ »)</source>
        <translation>wrong date %1 (“YYYY-MM-DD”)</translation>
    </message>
    <message>
        <source>objet {&quot;from&quot;, &quot;to&quot;} ou liste de dates attendu, pas %1</source>
        <translation>object {&quot;from&quot;, &quot;to&quot;} or list of dates expected, not %1</translation>
    </message>
    <message>
        <source>le %1 vient avant le début, le %2</source>
        <translation>%1 comes before the start, %2</translation>
    </message>
    <message>
        <source>enseigne %1 inconnue</source>
        <translation>unknown sign %1</translation>
    </message>
    <message>
        <source>groupe %1 inconnu</source>
        <translation>unknown group %1</translation>
    </message>
    <message>
        <source>la règle ne nomme ni enseigne (« signs ») ni groupe (« groups »)</source>
        <translation>the rule names no sign (“signs”) and no group (“groups”)</translation>
    </message>
    <message>
        <source>la plage commence et finit au même instant</source>
        <translation>the window starts and ends at the same instant</translation>
    </message>
    <message>
        <source>nombre entier attendu (-1000000 à 1000000), pas %1</source>
        <translation>whole number expected (-1000000 to 1000000), not %1</translation>
    </message>
    <message>
        <source>le document n&apos;est pas un objet { … }</source>
        <translation>the document is not an object { … }</translation>
    </message>
    <message>
        <source>%1 : la liste « %2 » a %3 messages, l&apos;EEPROM %4 de l&apos;enseigne « %5 » en tient %6</source>
        <translation>%1: the playlist “%2” has %3 messages, the %4 EEPROM of sign “%5” holds %6</translation>
    </message>
    <message>
        <source>numéro de port attendu (1 à 65535), pas %1</source>
        <translation>port number expected (1 to 65535), not %1</translation>
    </message>
    <message>
        <source>%1 ne peut pas faire partie d&apos;un sujet (ni « / », ni « + », ni « # »)</source>
        <translation>%1 cannot be part of a topic (no “/”, “+” or “#”)</translation>
    </message>
    <message>
        <source>adresse:port attendu (127.0.0.1:8734, [::1]:8734), pas %1</source>
        <translation>address:port expected (127.0.0.1:8734, [::1]:8734), not %1</translation>
    </message>
    <message>
        <source>une adresse autre que la boucle locale demande un fichier de jeton</source>
        <translation>an address other than loopback needs a token file</translation>
    </message>
</context>
<context>
    <name>SignPanel</name>
    <message>
        <source>lundi</source>
        <translation>Monday</translation>
    </message>
    <message>
        <source>mardi</source>
        <translation>Tuesday</translation>
    </message>
    <message>
        <source>mercredi</source>
        <translation>Wednesday</translation>
    </message>
    <message>
        <source>jeudi</source>
        <translation>Thursday</translation>
    </message>
    <message>
        <source>vendredi</source>
        <translation>Friday</translation>
    </message>
    <message>
        <source>samedi</source>
        <translation>Saturday</translation>
    </message>
    <message>
        <source>dimanche</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>janvier</source>
        <translation>January</translation>
    </message>
    <message>
        <source>fevrier</source>
        <translation>February</translation>
    </message>
    <message>
        <source>mars</source>
        <translation>March</translation>
    </message>
    <message>
        <source>avril</source>
        <translation>April</translation>
    </message>
    <message>
        <source>mai</source>
        <translation>May</translation>
    </message>
    <message>
        <source>juin</source>
        <translation>June</translation>
    </message>
    <message>
        <source>juillet</source>
        <translation>July</translation>
    </message>
    <message>
        <source>aout</source>
        <translation>August</translation>
    </message>
    <message>
        <source>septembre</source>
        <translation>September</translation>
    </message>
    <message>
        <source>octobre</source>
        <translation>October</translation>
    </message>
    <message>
        <source>novembre</source>
        <translation>November</translation>
    </message>
    <message>
        <source>decembre</source>
        <translation>December</translation>
    </message>
    <message>
        <source>T°C=%1°C</source>
        <translation>T°C=%1°C</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Arrête le transfert (Echap)</source>
        <translation>Stops the transfer (Escape)</translation>
    </message>
    <message>
        <source>%1 Borvane perdu : vérifiez la connexion</source>
        <translation>%1 Borvane lost: check the connection</translation>
    </message>
    <message>
        <source>Le Borvane ne répond pas sur %1</source>
        <translation>The Borvane does not answer on %1</translation>
    </message>
    <message>
        <source>Réglages non lus : %1</source>
        <translation>Settings not read: %1</translation>
    </message>
    <message>
        <source>COM%1 : %2</source>
        <translation>COM%1: %2</translation>
    </message>
    <message>
        <source>Réglages non enregistrés : %1</source>
        <translation>Settings not saved: %1</translation>
    </message>
    <message>
        <source>Problème d&apos;ouverture du port %1
Port %1 déjà ouvert
ou inexistant !</source>
        <translation>Problem opening port %1
Port %1 already open
or missing!</translation>
    </message>
    <message>
        <source>
Modifier le port COM</source>
        <translation>
Change the COM port</translation>
    </message>
    <message>
        <source>Borvane Détecté sur %1</source>
        <translation>Borvane Detected on %1</translation>
    </message>
    <message>
        <source>%1 Borvane non détecté : vérifiez la connexion</source>
        <translation>%1 Borvane not detected: check the connection</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <translation>%1 — %2</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Autre port…</source>
        <translation>Other port…</translation>
    </message>
    <message>
        <source>Port série : chemin du périphérique (/dev/…) ou adresse réseau (tcp://hôte:port) :</source>
        <translation>Serial port: device path (/dev/…) or network address (tcp://host:port):</translation>
    </message>
    <message>
        <source>Ouverture Port %1 Veuillez patienter ...</source>
        <translation>Opening Port %1 Please wait ...</translation>
    </message>
    <message>
        <source>%1, %2 %3 %4 %5</source>
        <extracomment>The status bar&apos;s clock: %1 the time, %2 the day&apos;s name, %3 the day, %4 the month&apos;s name, %5 the year.</extracomment>
        <translation>%1, %2 %4 %3 %5</translation>
    </message>
    <message>
        <source>Horloge %1</source>
        <translation>Clock %1</translation>
    </message>
    <message>
        <source>Annulation du transfert ...</source>
        <translation>Cancelling the transfer ...</translation>
    </message>
    <message>
        <source>Vérification de l&apos;écriture ...</source>
        <translation>Verifying what was written ...</translation>
    </message>
    <message>
        <source>UpLoadEE succès : Veuillez patienter 5 secondes</source>
        <translation>UpLoadEE success: Please wait 5 seconds</translation>
    </message>
    <message>
        <source>Écriture annulée : le Borvane contient une liste incomplète, transférez-la de nouveau</source>
        <translation>Write cancelled: the Borvane holds an incomplete playlist, transfer it again</translation>
    </message>
    <message>
        <source>UpLoadEE echec</source>
        <translation>UpLoadEE failed</translation>
    </message>
    <message>
        <source>La vérification a trouvé une différence
à l&apos;adresse %1 (écrit %2, relu %3).
Veuillez réessayer !</source>
        <translation>The verification found a difference
at address %1 (written %2, read back %3).
Please try again!</translation>
    </message>
    <message>
        <source>Il y a eu des erreurs
pendant le transfert.
Veuillez réessayer !</source>
        <translation>There were errors
during the transfer.
Please try again!</translation>
    </message>
    <message>
        <source>Lecture annulée : la liste n&apos;a pas été modifiée</source>
        <translation>Read cancelled: the list was not changed</translation>
    </message>
    <message>
        <source>LoadEE echec</source>
        <translation>LoadEE failed</translation>
    </message>
    <message>
        <source>Charger EEPROM</source>
        <translation>Load EEPROM</translation>
    </message>
    <message>
        <source>LoadEE : aucune liste lue</source>
        <translation>LoadEE: no list read</translation>
    </message>
    <message>
        <source>Le Borvane annonce %1 messages, plus qu&apos;une EEPROM %2 n&apos;en contient (%3).
Choisissez le type %4, puis relancez la lecture.
La liste n&apos;a pas été modifiée.</source>
        <translation>The Borvane announces %1 messages, more than an EEPROM %2 holds (%3).
Choose the type %4, then read again.
The list has not been changed.</translation>
    </message>
    <message>
        <source>Le Borvane ne contient aucune liste de messages (EEPROM vierge ou illisible).
La liste n&apos;a pas été modifiée.</source>
        <translation>The Borvane holds no list of messages (EEPROM blank or unreadable).
The list has not been changed.</translation>
    </message>
    <message>
        <source>LoadEE succès</source>
        <translation>LoadEE success</translation>
    </message>
    <message>
        <source>EEPROM type %1</source>
        <translation>EEPROM type %1</translation>
    </message>
    <message>
        <source>Nombre maximum de messages atteint.
Veuillez changer d&apos;EEPROM !</source>
        <translation>Maximum number of messages reached.
Please change the EEPROM!</translation>
    </message>
    <message>
        <source>Réglages : %1</source>
        <translation>Settings: %1</translation>
    </message>
    <message>
        <source>%1 à %2</source>
        <translation>%1 at %2</translation>
    </message>
    <message>
        <source>UpLoadEE succès</source>
        <translation>UpLoadEE success</translation>
    </message>
    <message>
        <source>Vérification annulée : la liste est écrite mais n&apos;a pas été vérifiée</source>
        <translation>Check cancelled: the list is written but was not checked</translation>
    </message>
    <message>
        <source>UpLoadEE echec : le Borvane contient une liste incomplète, transférez-la de nouveau</source>
        <translation>UpLoadEE failed: the Borvane holds an incomplete list, write it again</translation>
    </message>
    <message>
        <source>Il y a eu des erreurs
pendant le transfert.
Le Borvane contient maintenant une liste incomplète :
transférez-la de nouveau !</source>
        <translation>There were errors
during the transfer.
The Borvane now holds an incomplete list:
write it again!</translation>
    </message>
</context>
<context>
    <name>TextPlaylist</name>
    <message>
        <source>un tableau</source>
        <translation>an array</translation>
    </message>
    <message>
        <source>un objet</source>
        <translation>an object</translation>
    </message>
    <message>
        <source>champ &quot;%1&quot; : %2</source>
        <translation>field &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>message %1 : %2</source>
        <translation>message %1: %2</translation>
    </message>
    <message>
        <source>message %1, champ &quot;%2&quot; : %3</source>
        <translation>message %1, field &quot;%2&quot;: %3</translation>
    </message>
    <message>
        <source>%1 : %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 hors limites (%2 à %3)</source>
        <translation>%1 out of range (%2 to %3)</translation>
    </message>
    <message>
        <source>mode absent (une lettre parmi %1)</source>
        <translation>mode missing (one letter of %1)</translation>
    </message>
    <message>
        <source>mode %1 inconnu (une lettre parmi %2)</source>
        <translation>unknown mode %1 (one letter of %2)</translation>
    </message>
    <message>
        <source>%1 n&apos;est pas un nombre entier</source>
        <translation>%1 is not a whole number</translation>
    </message>
    <message>
        <source>police %1 inconnue (codes 0 à %2)</source>
        <translation>unknown font %1 (codes 0 to %2)</translation>
    </message>
    <message>
        <source>%1 caractères, %2 au plus</source>
        <translation>%1 characters, %2 at most</translation>
    </message>
    <message>
        <source>%1 codes, un message en garde au plus %2</source>
        <translation>%1 codes, a message keeps %2 at most</translation>
    </message>
    <message>
        <source>le code 00 finirait le texte</source>
        <translation>the code 00 would end the text</translation>
    </message>
    <message>
        <source>ne correspond pas au champ &quot;codes&quot; : retirez &quot;codes&quot; pour que le texte fasse foi, ou remettez le texte que les codes donnent, %1</source>
        <translation>does not match the field &quot;codes&quot;: remove &quot;codes&quot; for the text to count, or put back the text the codes give, %1</translation>
    </message>
    <message>
        <source>une EEPROM %1 garde au plus %2 messages, le script en a %3</source>
        <translation>an EEPROM %1 keeps %2 messages at most, the script has %3</translation>
    </message>
    <message>
        <source>type %1 inconnu</source>
        <translation>unknown type %1</translation>
    </message>
    <message>
        <source>objet non terminé, il manque une « } » ou une « , »</source>
        <translation>unfinished object, a “}” or a “,” is missing</translation>
    </message>
    <message>
        <source>il manque « : » après le nom du champ</source>
        <translation>“:” is missing after the field name</translation>
    </message>
    <message>
        <source>tableau non terminé, il manque un « ] » ou une « , »</source>
        <translation>unfinished array, a “]” or a “,” is missing</translation>
    </message>
    <message>
        <source>il manque une « , » entre deux valeurs</source>
        <translation>a “,” is missing between two values</translation>
    </message>
    <message>
        <source>valeur incorrecte</source>
        <translation>wrong value</translation>
    </message>
    <message>
        <source>le document s&apos;arrête au milieu d&apos;un nombre</source>
        <translation>the document stops in the middle of a number</translation>
    </message>
    <message>
        <source>nombre incorrect</source>
        <translation>wrong number</translation>
    </message>
    <message>
        <source>séquence d&apos;échappement incorrecte</source>
        <translation>wrong escape sequence</translation>
    </message>
    <message>
        <source>texte qui n&apos;est pas de l&apos;UTF-8 valide</source>
        <translation>text that is not valid UTF-8</translation>
    </message>
    <message>
        <source>chaîne non terminée, il manque un « &quot; »</source>
        <translation>unfinished string, a “&quot;” is missing</translation>
    </message>
    <message>
        <source>objet attendu</source>
        <translation>object expected</translation>
    </message>
    <message>
        <source>imbrication trop profonde</source>
        <translation>nesting too deep</translation>
    </message>
    <message>
        <source>document trop grand</source>
        <translation>document too large</translation>
    </message>
    <message>
        <source>texte en trop après la fin du document</source>
        <translation>extra text after the end of the document</translation>
    </message>
    <message>
        <source>erreur de syntaxe</source>
        <translation>syntax error</translation>
    </message>
    <message>
        <source>ligne %1, colonne %2</source>
        <translation>line %1, column %2</translation>
    </message>
    <message>
        <source>%1 : champ &quot;%2&quot; en double</source>
        <translation>%1: field &quot;%2&quot; given twice</translation>
    </message>
    <message>
        <source>%1 n&apos;est pas un code de deux chiffres hexadécimaux (01 à FF)</source>
        <translation>%1 is not a code of two hexadecimal digits (01 to FF)</translation>
    </message>
    <message>
        <source>objet { … } attendu, pas %1</source>
        <translation>object { … } expected, not %1</translation>
    </message>
    <message>
        <source>champ inconnu</source>
        <translation>unknown field</translation>
    </message>
    <message>
        <source>champ manquant</source>
        <translation>missing field</translation>
    </message>
    <message>
        <source>chaîne de caractères attendue, pas %1</source>
        <translation>string expected, not %1</translation>
    </message>
    <message>
        <source>nombre attendu, pas %1</source>
        <translation>number expected, not %1</translation>
    </message>
    <message>
        <source>police %1 inconnue (%2)</source>
        <translation>unknown font %1 (%2)</translation>
    </message>
    <message>
        <source>en-tête</source>
        <translation>header</translation>
    </message>
    <message>
        <source>message %1</source>
        <translation>message %1</translation>
    </message>
    <message>
        <source>après le dernier message</source>
        <translation>after the last message</translation>
    </message>
    <message>
        <source>l&apos;en-tête annonce %1 messages, une EEPROM %2 en garde au plus %3</source>
        <translation>the header announces %1 messages, an EEPROM %2 keeps %3 at most</translation>
    </message>
    <message>
        <source>octet %1 (%2) : l&apos;image contient des données qu&apos;un script texte ne reproduirait pas</source>
        <translation>byte %1 (%2): the image holds data that a text script would not reproduce</translation>
    </message>
    <message>
        <source>extension .json (script texte) ou .bin (image binaire) attendue</source>
        <translation>extension .json (text script) or .bin (binary image) expected</translation>
    </message>
    <message>
        <source>document vide</source>
        <translation>empty document</translation>
    </message>
    <message>
        <source>le document doit être un objet { … }</source>
        <translation>the document must be an object { … }</translation>
    </message>
    <message>
        <source>%1 attendu, pas %2</source>
        <translation>%1 expected, not %2</translation>
    </message>
    <message>
        <source>version %1 non prise en charge (%2 attendue)</source>
        <translation>version %1 not supported (%2 expected)</translation>
    </message>
    <message>
        <source>type %1 inconnu (%2, %3 ou %4)</source>
        <translation>unknown type %1 (%2, %3 or %4)</translation>
    </message>
    <message>
        <source>tableau [ … ] attendu, pas %1</source>
        <translation>array [ … ] expected, not %1</translation>
    </message>
    <message>
        <source>ce texte ne s&apos;écrit pas tel quel en JSON</source>
        <translation>this text cannot be written as it is in JSON</translation>
    </message>
    <message>
        <source>image de %1 octets : celle d&apos;une EEPROM %2, %3 ou %4 en fait %5, %6 ou %7</source>
        <translation>image of %1 bytes: that of an EEPROM %2, %3 or %4 has %5, %6 or %7</translation>
    </message>
    <message>
        <source>%1 ou %2</source>
        <translation>%1 or %2</translation>
    </message>
    <message>
        <source>saut de ligne (%1) au caractère %2 : l&apos;enseigne montre une seule ligne, mettez une espace à sa place</source>
        <translation>line break (%1) at character %2: the sign shows a single line, put a space in its place</translation>
    </message>
</context>
<context>
    <name>borv::service::MqttBridge</name>
    <message>
        <source>MQTT : connexion perdue avec %1 (%2)</source>
        <translation>MQTT: connection to %1 lost (%2)</translation>
    </message>
    <message>
        <source>MQTT : %1 injoignable (%2), nouvel essai dans %3 s</source>
        <translation>MQTT: %1 unreachable (%2), trying again in %3 s</translation>
    </message>
    <message>
        <source>MQTT : client impossible à créer</source>
        <translation>MQTT: the client cannot be made</translation>
    </message>
    <message>
        <source>MQTT : fichier de mot de passe illisible : %1 (%2)</source>
        <translation>MQTT: password file unreadable: %1 (%2)</translation>
    </message>
    <message>
        <source>MQTT : autorité de certification refusée : %1 (%2)</source>
        <translation>MQTT: certificate authority refused: %1 (%2)</translation>
    </message>
    <message>
        <source>MQTT : connecté à %1 (nœud %2)</source>
        <translation>MQTT: connected to %1 (node %2)</translation>
    </message>
    <message>
        <source>enseigne inconnue : %1</source>
        <translation>unknown sign: %1</translation>
    </message>
    <message>
        <source>MQTT : notification pour %1</source>
        <translation>MQTT: notification for %1</translation>
    </message>
    <message>
        <source>commande inconnue : %1</source>
        <translation>unknown command: %1</translation>
    </message>
    <message>
        <source>pas de réponse du courtier</source>
        <translation>no answer from the broker</translation>
    </message>
    <message>
        <source>nom introuvable</source>
        <translation>name not found</translation>
    </message>
    <message>
        <source>certificat du courtier non reconnu par l&apos;autorité %1 (%2)</source>
        <translation>the broker&apos;s certificate is not recognised by the authority %1 (%2)</translation>
    </message>
    <message>
        <source>TLS : %1</source>
        <translation>TLS: %1</translation>
    </message>
    <message>
        <source>MQTT : %1 refuse la connexion (%2) ; nouvel essai dans %3 s, puis de plus en plus espacés</source>
        <translation>MQTT: %1 refuses the connection (%2); trying again in %3 s, then less and less often</translation>
    </message>
    <message>
        <source>connexion refusée</source>
        <translation>connection refused</translation>
    </message>
    <message>
        <source>%1 : mqtt.password_file : un mot de passe sans mqtt.username</source>
        <translation>%1: mqtt.password_file: a password without mqtt.username</translation>
    </message>
    <message>
        <source>%1 : mqtt.%2 : fichier %3 introuvable</source>
        <translation>%1: mqtt.%2: file %3 not found</translation>
    </message>
    <message>
        <source>%1 : mqtt.%2 : %3 n&apos;est pas un fichier</source>
        <translation>%1: mqtt.%2: %3 is not a file</translation>
    </message>
    <message>
        <source>%1 : mqtt.%2 : fichier %3 illisible (%4)</source>
        <translation>%1: mqtt.%2: file %3 cannot be read (%4)</translation>
    </message>
</context>
<context>
    <name>borv::service::Service</name>
    <message>
        <source>l&apos;horloge du système a changé : tout est planifié de nouveau</source>
        <translation>the system clock changed: everything is planned again</translation>
    </message>
    <message>
        <source>dossier d&apos;état : %1 ; rien ne sera gardé d&apos;un démarrage à l&apos;autre</source>
        <translation>state folder: %1; nothing will be kept from one start to the next</translation>
    </message>
    <message>
        <source>enseigne inconnue : %1</source>
        <translation>unknown sign: %1</translation>
    </message>
    <message>
        <source>le texte est vide</source>
        <translation>the text is empty</translation>
    </message>
    <message>
        <source>une durée d&apos;au moins une seconde</source>
        <translation>a duration of at least one second</translation>
    </message>
    <message>
        <source>1 enseigne</source>
        <translation>1 sign</translation>
    </message>
    <message>
        <source>%1 enseignes</source>
        <translation>%1 signs</translation>
    </message>
    <message>
        <source>%1 en ligne</source>
        <translation>%1 online</translation>
    </message>
    <message>
        <source>%1, %2, aucun changement prévu</source>
        <translation>%1, %2, no change to come</translation>
    </message>
    <message>
        <source>%1, %2, prochain changement %3</source>
        <translation>%1, %2, next change %3</translation>
    </message>
    <message>
        <source>liste inconnue : %1</source>
        <translation>unknown playlist: %1</translation>
    </message>
    <message>
        <source>%1 messages, l&apos;EEPROM %2 de l&apos;enseigne « %3 » en tient %4</source>
        <translation>%1 messages, the %2 EEPROM of sign “%3” holds %4</translation>
    </message>
    <message>
        <source>l&apos;enseigne %1 est hors ligne</source>
        <translation>the sign %1 is offline</translation>
    </message>
    <message>
        <source>l&apos;enseigne %1 est en cours d&apos;écriture</source>
        <translation>the sign %1 is being written</translation>
    </message>
    <message>
        <source>%1 : « %2 » demandée, à la place du programme jusqu&apos;à son prochain changement</source>
        <translation>%1: “%2” asked for, in place of the schedule until its next change</translation>
    </message>
</context>
<context>
    <name>borv::service::SignController</name>
    <message>
        <source>l&apos;enseigne ne répond plus au bloc %1</source>
        <translation>the sign stopped answering at block %1</translation>
    </message>
    <message>
        <source>la relecture diffère à l&apos;octet %1</source>
        <translation>the read-back differs at byte %1</translation>
    </message>
    <message>
        <source>interrompue au bloc %1</source>
        <translation>interrupted at block %1</translation>
    </message>
    <message>
        <source>la ligne a été coupée</source>
        <translation>the line was cut</translation>
    </message>
    <message>
        <source>%1 : dossier d&apos;état illisible, l&apos;enseigne sera relue : %2</source>
        <translation>%1: unreadable state record, the sign will be read: %2</translation>
    </message>
    <message>
        <source>%1 : en ligne sur %2</source>
        <translation>%1: online on %2</translation>
    </message>
    <message>
        <source>%1 : hors ligne : %2</source>
        <translation>%1: offline: %2</translation>
    </message>
    <message>
        <source>%1 : nouvel essai dans %2 s</source>
        <translation>%1: next try in %2 s</translation>
    </message>
    <message>
        <source>impossible d&apos;ouvrir %1 : %2</source>
        <translation>cannot open %1: %2</translation>
    </message>
    <message>
        <source>aucune enseigne ne répond sur %1</source>
        <translation>no sign answers on %1</translation>
    </message>
    <message>
        <source>la lecture de ce qu&apos;elle contient a échoué</source>
        <translation>reading what it holds failed</translation>
    </message>
    <message>
        <source>%1 : contient « %2 »</source>
        <translation>%1: holds “%2”</translation>
    </message>
    <message>
        <source>%1 : ne contient aucune des listes configurées</source>
        <translation>%1: holds none of the configured playlists</translation>
    </message>
    <message>
        <source>%1 : %2 écritures aujourd&apos;hui, plus de %3 : l&apos;EEPROM s&apos;use à chaque écriture</source>
        <translation>%1: %2 writes today, more than %3: the EEPROM wears with every write</translation>
    </message>
    <message>
        <source>%1 : état non enregistré : %2</source>
        <translation>%1: state not recorded: %2</translation>
    </message>
    <message>
        <source>%1 : « %2 » écrit et vérifié en %3 s</source>
        <translation>%1: “%2” written and verified in %3 s</translation>
    </message>
    <message>
        <source>%1 : écriture de « %2 » interrompue, à refaire au prochain démarrage</source>
        <translation>%1: write of “%2” interrupted, to be done again at the next start</translation>
    </message>
    <message>
        <source>%1 : l&apos;écriture de « %2 » a échoué : %3</source>
        <translation>%1: the write of “%2” failed: %3</translation>
    </message>
    <message>
        <source>l&apos;enseigne %1 est hors ligne</source>
        <translation>the sign %1 is offline</translation>
    </message>
    <message>
        <source>le texte ne donne aucun caractère de l&apos;enseigne</source>
        <translation>the text gives no character of the sign</translation>
    </message>
    <message>
        <source>%1 : notification « %2 » pour %3 s</source>
        <translation>%1: notification “%2” for %3 s</translation>
    </message>
    <message>
        <source>%1 : la notification « %2 » n&apos;a pas été confirmée</source>
        <translation>%1: the notification “%2” was not confirmed</translation>
    </message>
    <message>
        <source>le redémarrage de la liste n&apos;a pas été confirmé</source>
        <translation>the playlist&apos;s restart was not confirmed</translation>
    </message>
    <message>
        <source>l&apos;horloge n&apos;a pas été réglée</source>
        <translation>the clock was not set</translation>
    </message>
    <message>
        <source>la température n&apos;a pas été lue</source>
        <translation>the temperature was not read</translation>
    </message>
    <message>
        <source>remplacée par le programme avant d&apos;être écrite</source>
        <translation>replaced by the schedule before it was written</translation>
    </message>
    <message>
        <source>remplacée par une demande plus récente</source>
        <translation>replaced by a newer request</translation>
    </message>
    <message>
        <source>l&apos;enseigne est hors ligne : %1</source>
        <translation>the sign is offline: %1</translation>
    </message>
</context>
<context>
    <name>borv::service::StateStore</name>
    <message>
        <source>aucun dossier d&apos;état</source>
        <translation>no state folder</translation>
    </message>
    <message>
        <source>dossier impossible à créer</source>
        <translation>folder cannot be made</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>un objet JSON attendu</source>
        <translation>a JSON object expected</translation>
    </message>
    <message>
        <source>format ou version inconnus</source>
        <translation>unknown format or version</translation>
    </message>
    <message>
        <source>champ manquant ou invalide</source>
        <translation>missing or invalid field</translation>
    </message>
    <message>
        <source>nom d&apos;enseigne refusé : %1</source>
        <translation>sign name refused: %1</translation>
    </message>
</context>
<context>
    <name>borvctl</name>
    <message>
        <source>1 message</source>
        <translation>1 message</translation>
    </message>
    <message>
        <source>%1 messages</source>
        <translation>%1 messages</translation>
    </message>
    <message>
        <source>impossible d&apos;ouvrir %1 : %2</source>
        <translation>cannot open %1: %2</translation>
    </message>
    <message>
        <source>la ligne de %1 a été coupée : vérifiez le câble, l&apos;adaptateur ou le serveur série</source>
        <translation>the line of %1 was cut: check the cable, the adapter or the serial server</translation>
    </message>
    <message>
        <source>aucune enseigne ne répond sur %1 : vérifiez la connexion et l&apos;alimentation</source>
        <translation>no sign answers on %1: check the connection and the power</translation>
    </message>
    <message>
        <source>type d&apos;EEPROM inconnu « %1 » (24C64, 24C128 ou 24C256)</source>
        <translation>unknown EEPROM type “%1” (24C64, 24C128 or 24C256)</translation>
    </message>
    <message>
        <source>%1 contient %2 ; une EEPROM %3 en contient %4 au plus (--type)</source>
        <translation>%1 holds %2; a %3 EEPROM holds %4 at most (--type)</translation>
    </message>
    <message>
        <source>aucune enseigne ne répond</source>
        <translation>no sign answers</translation>
    </message>
    <message>
        <source>aucun port série trouvé</source>
        <translation>no serial port found</translation>
    </message>
    <message>
        <source>APPAREIL</source>
        <translation>DEVICE</translation>
    </message>
    <message>
        <source>NOM STABLE</source>
        <translation>STABLE NAME</translation>
    </message>
    <message>
        <source>DESCRIPTION</source>
        <translation>DESCRIPTION</translation>
    </message>
    <message>
        <source>ENSEIGNE</source>
        <translation>SIGN</translation>
    </message>
    <message>
        <source>oui</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>non</source>
        <translation>no</translation>
    </message>
    <message>
        <source>Enseigne sur %1</source>
        <translation>Sign on %1</translation>
    </message>
    <message>
        <source>Température : %1 °C</source>
        <translation>Temperature: %1 °C</translation>
    </message>
    <message>
        <source>l&apos;enseigne n&apos;a pas donné sa version</source>
        <translation>the sign did not give its version</translation>
    </message>
    <message>
        <source>Version : %1</source>
        <translation>Version: %1</translation>
    </message>
    <message>
        <source>Température : %1 °C, version : %2</source>
        <translation>Temperature: %1 °C, version: %2</translation>
    </message>
    <message>
        <source>l&apos;enseigne n&apos;a pas confirmé l&apos;heure</source>
        <translation>the sign did not confirm the time</translation>
    </message>
    <message>
        <source>Horloge de l&apos;enseigne réglée : %1</source>
        <translation>Sign&apos;s clock set: %1</translation>
    </message>
    <message>
        <source>l&apos;enseigne n&apos;a pas confirmé la relance de sa liste</source>
        <translation>the sign did not confirm the restart of its playlist</translation>
    </message>
    <message>
        <source>Liste de messages relancée</source>
        <translation>Playlist restarted</translation>
    </message>
    <message>
        <source>l&apos;enseigne n&apos;a pas confirmé le message de test</source>
        <translation>the sign did not confirm the test message</translation>
    </message>
    <message>
        <source>Message de test joué</source>
        <translation>Test message played</translation>
    </message>
    <message>
        <source>Écriture</source>
        <translation>Writing</translation>
    </message>
    <message>
        <source>Vérification</source>
        <translation>Verifying</translation>
    </message>
    <message>
        <source>Lecture</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>lecture interrompue : aucun fichier écrit</source>
        <translation>read interrupted: no file written</translation>
    </message>
    <message>
        <source>la lecture a échoué au bloc %1 après %2 essais : aucun fichier écrit ; vérifiez la connexion et recommencez</source>
        <translation>the read failed at block %1 after %2 tries: no file written; check the connection and try again</translation>
    </message>
    <message>
        <source>EEPROM %1 lue dans %2 (%3)</source>
        <translation>EEPROM %1 read into %2 (%3)</translation>
    </message>
    <message>
        <source>la liste de l&apos;enseigne ne se lit pas : %1</source>
        <translation>the sign&apos;s playlist cannot be read: %1</translation>
    </message>
    <message>
        <source>(aucun)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>message %1 : enseigne %2, fichier %3</source>
        <translation>message %1: sign %2, file %3</translation>
    </message>
    <message>
        <source>l&apos;enseigne et %1 ont les mêmes messages</source>
        <translation>the sign and %1 hold the same messages</translation>
    </message>
    <message>
        <source>l&apos;enseigne et %1 diffèrent : %2</source>
        <translation>the sign and %1 differ: %2</translation>
    </message>
    <message>
        <source>Fin de l&apos;écriture : l&apos;enseigne redémarre et reçoit l&apos;heure ...</source>
        <translation>End of the write: the sign restarts and receives the time ...</translation>
    </message>
    <message>
        <source>%1 écrit dans l&apos;EEPROM %2 (%3), vérifié</source>
        <translation>%1 written into the EEPROM %2 (%3), verified</translation>
    </message>
    <message>
        <source>%1 écrit dans l&apos;EEPROM %2 (%3)</source>
        <translation>%1 written into the EEPROM %2 (%3)</translation>
    </message>
    <message>
        <source>vérification interrompue : les blocs sont écrits mais l&apos;enseigne n&apos;a été ni vérifiée ni redémarrée ; pour la remettre en état, relancez « %1 »</source>
        <translation>verification interrupted: the blocks are written but the sign was neither verified nor restarted; to set it right, run “%1” again</translation>
    </message>
    <message>
        <source>écriture interrompue après %1 blocs sur %2 (adresses 0x0000 à %3) : la liste de l&apos;enseigne est incomplète ; pour la remettre en état, relancez « %4 » jusqu&apos;au bout</source>
        <translation>write interrupted after %1 blocks of %2 (addresses 0x0000 to %3): the sign&apos;s playlist is incomplete; to set it right, run “%4” again to the end</translation>
    </message>
    <message>
        <source>vérification : l&apos;octet %1 diffère (écrit %2, relu %3) ; l&apos;enseigne n&apos;a pas été redémarrée ; relancez « %4 »</source>
        <translation>verification: byte %1 differs (written %2, read back %3); the sign was not restarted; run “%4” again</translation>
    </message>
    <message>
        <source>l&apos;écriture a échoué au bloc %1 après %2 essais : les blocs d&apos;avant sont dans l&apos;enseigne, sa liste est incomplète ; vérifiez la connexion et relancez « %3 »</source>
        <translation>the write failed at block %1 after %2 tries: the blocks before it are in the sign, its playlist is incomplete; check the connection and run “%3” again</translation>
    </message>
    <message>
        <source>%1 serait écrit dans l&apos;EEPROM %2 (%3) ; rien n&apos;a été écrit</source>
        <translation>%1 would be written into the EEPROM %2 (%3); nothing was written</translation>
    </message>
    <message>
        <source>interrompu avant la commande</source>
        <translation>interrupted before the command</translation>
    </message>
    <message>
        <source>le port %1 est donné deux fois</source>
        <translation>the port %1 is given twice</translation>
    </message>
    <message>
        <source>deux ports donnent le même fichier %1 : donnez des ports aux noms différents</source>
        <translation>two ports give the same file %1: give ports with different names</translation>
    </message>
    <message>
        <source>option inconnue « %1 »</source>
        <translation>unknown option “%1”</translation>
    </message>
    <message>
        <source>Cette aide.</source>
        <translation>This help.</translation>
    </message>
    <message>
        <source>La version du programme.</source>
        <translation>The program&apos;s version.</translation>
    </message>
    <message>
        <source>Le port de l&apos;enseigne : COM1 à COM4, un chemin d&apos;appareil (/dev/ttyUSB0), tcp://HÔTE:PORT ou rfc2217://HÔTE:PORT. Répété : toutes ces enseignes à la fois.</source>
        <translation>The sign&apos;s port: COM1 to COM4, a device path (/dev/ttyUSB0), tcp://HOST:PORT or rfc2217://HOST:PORT. Repeated: all these signs at once.</translation>
    </message>
    <message>
        <source>Rien d&apos;autre que les erreurs : ni progression ni compte rendu.</source>
        <translation>Nothing but the errors: no progress, no report.</translation>
    </message>
    <message>
        <source>read, write, diff, convert : le format du fichier « - », ou à la place de l&apos;extension : bin ou json.</source>
        <translation>read, write, diff, convert: the format of the file “-”, or in place of the extension: bin or json.</translation>
    </message>
    <message>
        <source>write : dit ce qui serait écrit, sans ouvrir le port.</source>
        <translation>write: says what would be written, without opening the port.</translation>
    </message>
    <message>
        <source>ports : demande à chaque port si une enseigne répond ; avec --port, à ces ports seulement (deux trames : d et c).</source>
        <translation>ports: asks each port whether a sign answers; with --port, those ports only (two frames: d and c).</translation>
    </message>
    <message>
        <source>test : la lettre du mode, une de %1 (%2 par défaut).</source>
        <translation>test: the mode&apos;s letter, one of %1 (%2 by default).</translation>
    </message>
    <message>
        <source>test : la vitesse, 0 à 255 (%1).</source>
        <translation>test: the speed, 0 to 255 (%1).</translation>
    </message>
    <message>
        <source>test : le nombre de passages, 1 à 255 (1 ; l&apos;enseigne ne le reçoit pas, comme avec l&apos;éditeur).</source>
        <translation>test: the number of passes, 1 to 255 (1; the sign does not receive it, as with the editor).</translation>
    </message>
    <message>
        <source>test : la police, %1 (%2).</source>
        <translation>test: the font, %1 (%2).</translation>
    </message>
    <message>
        <source>Une des commandes ci-dessus.</source>
        <translation>One of the commands above.</translation>
    </message>
    <message>
        <source>COMMANDE [ARGUMENTS]</source>
        <translation>COMMAND [ARGUMENTS]</translation>
    </message>
    <message>
        <source> (borvctl --help pour l&apos;aide)</source>
        <translation> (borvctl --help for help)</translation>
    </message>
    <message>
        <source>--%1 est donné plusieurs fois</source>
        <translation>--%1 is given more than once</translation>
    </message>
    <message>
        <source>commande manquante</source>
        <translation>missing command</translation>
    </message>
    <message>
        <source>commande inconnue « %1 »</source>
        <translation>unknown command “%1”</translation>
    </message>
    <message>
        <source>%1 attend %2 argument(s), %3 donné(s)</source>
        <translation>%1 expects %2 argument(s), %3 given</translation>
    </message>
    <message>
        <source>--%1 ne va pas avec %2</source>
        <translation>--%1 does not go with %2</translation>
    </message>
    <message>
        <source>format inconnu « %1 » (bin ou json)</source>
        <translation>unknown format “%1” (bin or json)</translation>
    </message>
    <message>
        <source>« - » demande --format bin ou --format json</source>
        <translation>“-” needs --format bin or --format json</translation>
    </message>
    <message>
        <source>--json ne va pas avec une sortie « - » : la sortie standard reçoit le fichier</source>
        <translation>--json does not go with an output “-”: standard output receives the file</translation>
    </message>
    <message>
        <source>mode inconnu « %1 » (une lettre de %2)</source>
        <translation>unknown mode “%1” (a letter of %2)</translation>
    </message>
    <message>
        <source>--speed : 0 à 255</source>
        <translation>--speed: 0 to 255</translation>
    </message>
    <message>
        <source>--passes : 1 à 255</source>
        <translation>--passes: 1 to 255</translation>
    </message>
    <message>
        <source>--duration : 1 à 255</source>
        <translation>--duration: 1 to 255</translation>
    </message>
    <message>
        <source>police inconnue « %1 » (%2)</source>
        <translation>unknown font “%1” (%2)</translation>
    </message>
    <message>
        <source>le texte a %1 caractères, %2 au plus</source>
        <translation>the text has %1 characters, %2 at most</translation>
    </message>
    <message>
        <source>le texte est vide</source>
        <translation>the text is empty</translation>
    </message>
    <message>
        <source>le texte ne donne aucun caractère de l&apos;enseigne</source>
        <translation>the text gives no character of the sign</translation>
    </message>
    <message>
        <source>read - ne va qu&apos;avec un seul port</source>
        <translation>read - goes with one port only</translation>
    </message>
    <message>
        <source>l&apos;entrée ou la sortie standard</source>
        <translation>standard input or output</translation>
    </message>
    <message>
        <source>%1 : extension inconnue (.bin ou .json attendu, ou --format bin|json)</source>
        <translation>%1: unknown extension (.bin or .json expected, or --format bin|json)</translation>
    </message>
    <message>
        <source>%1 : mauvais format (%2 octets ; une image .bin fait au plus 65536 octets, par blocs de 128)</source>
        <translation>%1: wrong format (%2 bytes; a .bin image is 65536 bytes at most, in blocks of 128)</translation>
    </message>
    <message>
        <source>%1 est vide : rien n&apos;a été lu</source>
        <translation>%1 is empty: nothing was read</translation>
    </message>
    <message>
        <source>borvctl : %1</source>
        <translation>borvctl: %1</translation>
    </message>
    <message>
        <source>borvctl : %1 : %2</source>
        <translation>borvctl: %1: %2</translation>
    </message>
    <message>
        <source>écriture sur la sortie standard impossible (%1)</source>
        <translation>cannot write to standard output (%1)</translation>
    </message>
    <message>
        <source>%1 : %2 %</source>
        <translation>%1: %2 %</translation>
    </message>
    <message>
        <source>, reste %1 s</source>
        <translation>, %1 s left</translation>
    </message>
    <message>
        <source>%1 ne contient aucun message</source>
        <translation>%1 holds no message</translation>
    </message>
    <message>
        <source>--row %1 : %2 contient %3, numérotés de 0 à %4</source>
        <translation>--row %1: %2 holds %3, numbered 0 to %4</translation>
    </message>
    <message>
        <source>preview : le seul message N, numéroté comme dans la liste (0 pour le premier) ; toute la liste sans cette option.</source>
        <translation>preview: only message N, numbered as in the list (0 for the first); the whole list without this option.</translation>
    </message>
    <message>
        <source>preview : pixels par point, 1 à %1 (4 : les 384 x 32 du simulateur).</source>
        <translation>preview: pixels a dot, 1 to %1 (4: the simulator&apos;s 384 x 32).</translation>
    </message>
    <message>
        <source>preview : l&apos;heure locale des modes horloge et date, « AAAA-MM-JJ HH:MM:SS » (maintenant par défaut).</source>
        <translation>preview: the local time of the clock and date modes, &quot;YYYY-MM-DD HH:MM:SS&quot; (now by default).</translation>
    </message>
    <message>
        <source>preview : -o SORTIE.gif ou SORTIE.png manque</source>
        <translation>preview: -o OUT.gif or OUT.png is missing</translation>
    </message>
    <message>
        <source>preview : %1 n&apos;est ni un .gif ni un .png</source>
        <translation>preview: %1 is neither a .gif nor a .png</translation>
    </message>
    <message>
        <source>--row : un numéro de message, 0 pour le premier</source>
        <translation>--row: a message number, 0 for the first</translation>
    </message>
    <message>
        <source>--scale : 1 à %1</source>
        <translation>--scale: 1 to %1</translation>
    </message>
    <message>
        <source>--at : « %1 » n&apos;est pas une heure AAAA-MM-JJ HH:MM:SS</source>
        <translation>--at: &quot;%1&quot; is not a time YYYY-MM-DD HH:MM:SS</translation>
    </message>
    <message>
        <source>--tick ne va qu&apos;avec une sortie .png</source>
        <translation>--tick only goes with a .png output</translation>
    </message>
    <message>
        <source>--tick : 1 à %1</source>
        <translation>--tick: 1 to %1</translation>
    </message>
    <message>
        <source>message %1 : %2 ne s&apos;affiche pas dans la police %3</source>
        <translation>message %1: %2 is not shown in the font %3</translation>
    </message>
    <message>
        <source>message %1 : %2 ne s&apos;affichent pas dans la police %3</source>
        <translation>message %1: %2 are not shown in the font %3</translation>
    </message>
    <message>
        <source>--strict : rien n&apos;a été fait</source>
        <translation>--strict: nothing was done</translation>
    </message>
    <message>
        <source>write, test, convert : refuse (code 6) un message dont l&apos;enseigne ne montre pas tous les caractères.</source>
        <translation>write, test, convert: refuse (status 6) a message with characters the sign does not show.</translation>
    </message>
    <message>
        <source>%1 : EEPROM vierge, aucune liste de messages</source>
        <translation>%1: blank EEPROM, no list of messages</translation>
    </message>
    <message>
        <source>l&apos;enseigne annonce %1, plus qu&apos;une EEPROM %2 n&apos;en contient (%3) : relancez avec --type %4 ; aucun fichier écrit</source>
        <translation>the sign announces %1, more than an EEPROM %2 holds (%3): run again with --type %4; no file written</translation>
    </message>
    <message>
        <source>EEPROM vierge : l&apos;enseigne ne contient aucune liste de messages ; aucun fichier écrit</source>
        <translation>blank EEPROM: the sign holds no list of messages; no file written</translation>
    </message>
    <message>
        <source>règle l&apos;horloge de l&apos;enseigne sur l&apos;heure locale de cet ordinateur</source>
        <translation>sets the sign&apos;s clock to this computer&apos;s local time</translation>
    </message>
    <message>
        <source>Un document JSON sur la sortie standard (%1) ; le texte va sur la sortie d&apos;erreur.</source>
        <translation>A JSON document on standard output (%1); the text goes to standard error.</translation>
    </message>
    <message>
        <source>succès</source>
        <translation>success</translation>
    </message>
    <message>
        <source>utilisation (ou sortie standard impossible à écrire)</source>
        <translation>usage (or standard output cannot be written)</translation>
    </message>
    <message>
        <source>port impossible à ouvrir</source>
        <translation>port cannot be opened</translation>
    </message>
    <message>
        <source>transfert ou commande échoué</source>
        <translation>transfer or command failed</translation>
    </message>
    <message>
        <source>différence à la vérification</source>
        <translation>difference at verification</translation>
    </message>
    <message>
        <source>fichier d&apos;entrée invalide, sortie impossible à écrire ou refus de --strict (des caractères que l&apos;enseigne ne montre pas)</source>
        <translation>invalid input file, output cannot be written or refused by --strict (characters the sign cannot show)</translation>
    </message>
    <message>
        <source>diff : l&apos;enseigne et le fichier diffèrent</source>
        <translation>diff: the sign and the file differ</translation>
    </message>
    <message>
        <source>interrompu (Ctrl+C, SIGINT)</source>
        <translation>interrupted (Ctrl+C, SIGINT)</translation>
    </message>
    <message>
        <source>sortie standard fermée (SIGPIPE), sans message, la commande faite</source>
        <translation>standard output closed (SIGPIPE), without a message, once the command is done</translation>
    </message>
    <message>
        <source>terminal perdu (SIGHUP, une session ssh coupée)</source>
        <translation>terminal lost (SIGHUP, an ssh session that dropped)</translation>
    </message>
    <message>
        <source>arrêté (SIGTERM)</source>
        <translation>stopped (SIGTERM)</translation>
    </message>
    <message>
        <source>Le Borvane Didaduze en ligne de commande : ses ports, son EEPROM, son horloge, un message de test.</source>
        <translation>The Borvane Didaduze from the command line: its ports, its EEPROM, its clock, a test message.</translation>
    </message>
    <message>
        <source>Commandes :</source>
        <translation>Commands:</translation>
    </message>
    <message>
        <source>FICHIER « - » : l&apos;entrée standard (write, diff, convert ENTRÉE) ou la sortie standard (read, convert SORTIE), avec --format bin ou json ; de même un tube, comme &lt;(jq ...). Sans « - » ni tube, --format passe sur l&apos;extension.</source>
        <translation>FILE &quot;-&quot;: standard input (write, diff, convert IN) or standard output (read, convert OUT), with --format bin or json; a pipe too, such as &lt;(jq ...). Without &quot;-&quot; or a pipe, --format holds over the extension.</translation>
    </message>
    <message>
        <source>« -- » termine les options : ce qui suit est pris tel quel (borvctl test -- --promo--).</source>
        <translation>&quot;--&quot; ends the options: what follows is taken as it is (borvctl test -- --promo--).</translation>
    </message>
    <message>
        <source>--json : %1 écrivent un document JSON sur la sortie standard (clés en anglais, voir borvctl(1)) ; le texte pour les personnes va sur la sortie d&apos;erreur.</source>
        <translation>--json: %1 print a JSON document on standard output (English keys, see borvctl(1)); the text for people goes to standard error.</translation>
    </message>
    <message>
        <source>Port et type d&apos;EEPROM par défaut : ceux de borvQt.ini dans le dossier courant, comme l&apos;éditeur (COM1 à COM4 ouvrent les appareils des lignes COMn= du fichier). Une enseigne derrière un serveur série du réseau (ser2net, boîtier série-Ethernet) : --port tcp://HÔTE:PORT (TCP brut) ou --port rfc2217://HÔTE:PORT (Telnet avec contrôle du port, RFC 2217).</source>
        <translation>Port and EEPROM type by default: those of borvQt.ini in the current folder, as the editor (COM1 to COM4 open the devices of the file&apos;s COMn= lines). A sign behind a network serial server (ser2net, serial-Ethernet box): --port tcp://HOST:PORT (raw TCP) or --port rfc2217://HOST:PORT (Telnet with port control, RFC 2217).</translation>
    </message>
    <message>
        <source>Plusieurs --port : la commande va à toutes ces enseignes à la fois, chacune de son côté ; une ligne par enseigne (port, code, durée, résultat), et en sortie le plus grand des codes, mais 7 (diff) après tout échec : 7 seulement quand les autres enseignes ont réussi. read FICHIER écrit alors un fichier par port, le nom court du port avant l&apos;extension : liste.json sur /dev/ttyUSB0 et tcp://10.0.0.5:2000 donne liste-ttyUSB0.json et liste-10.0.0.5-2000.json.</source>
        <translation>Several --port: the command goes to all these signs at once, each on its own; one line per sign (port, status, time, result), and the highest of the statuses as exit status, but 7 (diff) below any failure: 7 only when the other signs succeeded. read FILE then writes one file per port, the port&apos;s short name before the extension: list.json on /dev/ttyUSB0 and tcp://10.0.0.5:2000 gives list-ttyUSB0.json and list-10.0.0.5-2000.json.</translation>
    </message>
    <message>
        <source>Codes de sortie :</source>
        <translation>Exit status:</translation>
    </message>
    <message>
        <source>ENTRÉE SORTIE</source>
        <translation>IN OUT</translation>
    </message>
    <message>
        <source>.bin &lt;-&gt; .json, sans enseigne (--type donne la taille du .bin)</source>
        <translation>.bin &lt;-&gt; .json, without a sign (--type gives the size of the .bin)</translation>
    </message>
    <message>
        <source>FICHIER</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>lit l&apos;enseigne et dit quels messages diffèrent de FICHIER (code 7)</source>
        <translation>reads the sign and says which messages differ from FILE (status 7)</translation>
    </message>
    <message>
        <source>trouve l&apos;enseigne ; affiche sa température et sa version</source>
        <translation>finds the sign; shows its temperature and version</translation>
    </message>
    <message>
        <source>les ports série trouvés (appareil, nom stable, description) ; --probe demande à chacun, sans régler l&apos;horloge, si une enseigne répond</source>
        <translation>the serial ports found (device, stable name, description); --probe asks each, without setting the clock, whether a sign answers</translation>
    </message>
    <message>
        <source>FICHIER -o SORTIE.gif</source>
        <translation>FILE -o OUT.gif</translation>
    </message>
    <message>
        <source>l&apos;animation de FICHIER (.bin ou .json) comme l&apos;enseigne la joue, en GIF animé ; -o SORTIE.png : une seule image (--tick) ; --row, --scale, --at ; sans enseigne ni écran</source>
        <translation>FILE&apos;s animation (.bin or .json) as the sign plays it, as an animated GIF; -o OUT.png: a single frame (--tick); --row, --scale, --at; without a sign or a display</translation>
    </message>
    <message>
        <source>relance la liste de messages de l&apos;enseigne</source>
        <translation>restarts the sign&apos;s playlist</translation>
    </message>
    <message>
        <source>TEXTE</source>
        <translation>TEXT</translation>
    </message>
    <message>
        <source>l&apos;enseigne joue TEXTE tout de suite (--mode, --speed, --passes, --duration, --font) ; un TEXTE qui commence par « - » reste un texte</source>
        <translation>the sign plays TEXT at once (--mode, --speed, --passes, --duration, --font); a TEXT starting with &quot;-&quot; stays a text</translation>
    </message>
    <message>
        <source>write : relit chaque bloc et compare ; à la première différence l&apos;écriture échoue (code 5). read : lit chaque bloc deux fois, et de nouveau tant que les copies diffèrent.</source>
        <translation>write: reads every block back and compares; at the first difference the write fails (status 5). read: reads each block twice, and again while the copies differ.</translation>
    </message>
    <message>
        <source>write : écrit une image .bin telle quelle, sans vérifier que ses enregistrements sont des messages.</source>
        <translation>write: writes a .bin image as it is, without checking that its records are messages.</translation>
    </message>
    <message>
        <source>l&apos;EEPROM de l&apos;enseigne dans FICHIER (image .bin ou liste .json, selon l&apos;extension ou --format) ; --verify lit chaque bloc deux fois</source>
        <translation>the sign&apos;s EEPROM into FILE (.bin image or .json playlist, by the extension or --format); --verify reads each block twice</translation>
    </message>
    <message>
        <source>FICHIER (.bin ou .json) dans l&apos;enseigne, puis la fin d&apos;écriture de l&apos;éditeur (remise à zéro, horloge) ; --verify relit et compare ; --dry-run dit ce qui serait écrit et n&apos;écrit rien ; --force écrit une image .bin telle quelle</source>
        <translation>FILE (.bin or .json) into the sign, then the editor&apos;s end of writing (reset, clock); --verify reads back and compares; --dry-run says what would be written and writes nothing; --force writes a .bin image as it is</translation>
    </message>
    <message>
        <source>%1 : %2 ; rien n&apos;a été écrit (--force l&apos;écrit tel quel)</source>
        <translation>%1: %2; nothing was written (--force writes it as it is)</translation>
    </message>
    <message>
        <source>--sign et --group ne vont pas avec --port : une enseigne nommée a son port dans la configuration du service</source>
        <translation>--sign and --group do not go with --port: a named sign has its port in the service&apos;s configuration</translation>
    </message>
    <message>
        <source>--sign sans nom d&apos;enseigne</source>
        <translation>--sign without a sign&apos;s name</translation>
    </message>
    <message>
        <source>--group sans nom de groupe</source>
        <translation>--group without a group&apos;s name</translation>
    </message>
    <message>
        <source>--service-config ne va qu&apos;avec --sign ou --group</source>
        <translation>--service-config goes only with --sign or --group</translation>
    </message>
    <message>
        <source>Une enseigne par le nom que lui donne la configuration du service (borvd), qui dit son port et son type d&apos;EEPROM. Répété, ou des noms séparés par des virgules : toutes ces enseignes à la fois.</source>
        <translation>A sign by the name the service&apos;s configuration (borvd) gives it, which says its port and its EEPROM type. Repeated, or names separated by commas: all these signs at once.</translation>
    </message>
    <message>
        <source>Toutes les enseignes d&apos;un groupe de la configuration du service, à la fois. Répété, ou des noms séparés par des virgules : plusieurs groupes.</source>
        <translation>Every sign of a group of the service&apos;s configuration, at once. Repeated, or names separated by commas: several groups.</translation>
    </message>
    <message>
        <source>La configuration du service où --sign et --group cherchent leurs noms (%1 par défaut).</source>
        <translation>The service&apos;s configuration where --sign and --group look their names up (%1 by default).</translation>
    </message>
    <message>
        <source>Le type d&apos;EEPROM : 24C64, 24C128 ou 24C256 ; passe sur celui des réglages et de la configuration du service.</source>
        <translation>The EEPROM type: 24C64, 24C128 or 24C256; over that of the settings and of the service&apos;s configuration.</translation>
    </message>
    <message>
        <source>%1 : une image ne dit pas son type d&apos;EEPROM, et ces enseignes n&apos;ont pas le même (%2) : donnez --type, ou une liste .json</source>
        <translation>%1: an image does not say its EEPROM type, and these signs do not have the same (%2): give --type, or a .json playlist</translation>
    </message>
    <message>
        <source>aucune n&apos;y est configurée</source>
        <translation>none is configured there</translation>
    </message>
    <message>
        <source>connues : %1</source>
        <translation>known: %1</translation>
    </message>
    <message>
        <source>enseigne inconnue « %1 » dans %2 (%3)</source>
        <translation>unknown sign “%1” in %2 (%3)</translation>
    </message>
    <message>
        <source>groupe inconnu « %1 » dans %2 (%3)</source>
        <translation>unknown group “%1” in %2 (%3)</translation>
    </message>
    <message>
        <source>aucun n&apos;y est configuré</source>
        <translation>none is configured there</translation>
    </message>
    <message>
        <source>connus : %1</source>
        <translation>known: %1</translation>
    </message>
    <message>
        <source>message %1 : illisible sur l&apos;enseigne (%2), fichier %3</source>
        <translation>message %1: unreadable on the sign (%2), file %3</translation>
    </message>
    <message>
        <source>l&apos;enseigne</source>
        <translation>the sign</translation>
    </message>
    <message>
        <source>%1 : %2 ; %3 n&apos;est pas écrit</source>
        <translation>%1: %2; %3 is not written</translation>
    </message>
    <message>
        <source>(ceux du texte)</source>
        <translation>(the text&apos;s)</translation>
    </message>
    <message>
        <source>%1 enseigne %2, fichier %3</source>
        <translation>%1 sign %2, file %3</translation>
    </message>
    <message>
        <source>message %1 : %2</source>
        <translation>message %1: %2</translation>
    </message>
    <message>
        <source>%1 converti en %2 (%3)</source>
        <translation>%1 converted to %2 (%3)</translation>
    </message>
    <message>
        <source>%1 : %2 dans %3</source>
        <translation>%1: %2 in %3</translation>
    </message>
    <message>
        <source>borvctl : %1 : aucun réglage reconnu (COMPort=, EEprom=, Port=, COM1= à COM4=) ; port et type par défaut</source>
        <translation>borvctl: %1: no setting recognised (COMPort=, EEprom=, Port=, COM1= to COM4=); default port and type</translation>
    </message>
    <message>
        <source>aucun fichier de réglages n&apos;a été lu</source>
        <translation>no settings file was read</translation>
    </message>
    <message>
        <source>réglages lus dans %1</source>
        <translation>settings read from %1</translation>
    </message>
    <message>
        <source>Seuls COM1 à COM%1 ont un appareil, par une ligne COMn= de borvQt.ini ou par défaut (%2).</source>
        <translation>Only COM1 to COM%1 have a device, by a COMn= line of borvQt.ini or by default (%2).</translation>
    </message>
    <message>
        <source>aucun fichier de réglages n&apos;a été lu (%1 absent) : port par défaut %2</source>
        <translation>no settings file was read (%1 missing): default port %2</translation>
    </message>
    <message>
        <source>port %1 pris dans %2</source>
        <translation>port %1 taken from %2</translation>
    </message>
    <message>
        <source>help attend une commande au plus, %1 donnée(s)</source>
        <translation>help takes one command at most, %1 given</translation>
    </message>
    <message>
        <source>--timeout : des secondes, de 0,15 à %1</source>
        <translation>--timeout: seconds, from 0.15 to %1</translation>
    </message>
    <message>
        <source>--wait : des secondes, de 0 à %1</source>
        <translation>--wait: seconds, from 0 to %1</translation>
    </message>
    <message>
        <source>Combien attendre l&apos;enseigne, en secondes (0,15 à 3600) : la connexion d&apos;un port réseau (3 s par défaut) et chaque réponse (0,15 s par défaut, le délai du protocole). La recherche de l&apos;enseigne tient dans ce temps : une enseigne qui ne répond pas est abandonnée après lui (code 3). Les pauses du protocole et ses essais restent les mêmes.</source>
        <translation>How long to wait for the sign, in seconds (0.15 to 3600): a network port&apos;s connection (3 s by default) and each reply (0.15 s by default, the protocol&apos;s deadline). The search for the sign fits in that time: a sign that does not answer is given up after it (status 3). The protocol&apos;s pauses and tries stay the same.</translation>
    </message>
    <message>
        <source>SECONDES</source>
        <translation>SECONDS</translation>
    </message>
    <message>
        <source>Un port occupé par un autre programme : l&apos;essayer de nouveau, cinq fois par seconde, jusqu&apos;à ce qu&apos;il soit libre ou que SECONDES (0 à 86400) soient passées ; puis l&apos;échec d&apos;un port occupé (code 2). Ctrl+C arrête l&apos;attente.</source>
        <translation>A port another program holds: try it again, five times a second, until it is free or SECONDS (0 to 86400) have passed; then the failure of a busy port (status 2). Ctrl+C stops the wait.</translation>
    </message>
    <message>
        <source>Chaque trame envoyée (&gt;) et chaque réponse reçue (&lt;) sur la sortie d&apos;erreur, une ligne chacune : les secondes depuis le départ, le port, les octets échappés (\n, \xHH). Va avec --json, dont le document reste seul sur la sortie standard, et avec --quiet, qui tait le reste.</source>
        <translation>Each frame sent (&gt;) and each reply received (&lt;) on standard error, one line each: the seconds since the start, the port, the bytes escaped (\n, \xHH). Goes with --json, whose document stays alone on standard output, and with --quiet, which silences the rest.</translation>
    </message>
    <message>
        <source>preview : le fichier écrit, .gif (l&apos;animation) ou .png (une image) ; « - » : le GIF sur la sortie standard (le PNG avec --tick), qui ne doit pas être un terminal.</source>
        <translation>preview: the file written, .gif (the animation) or .png (one frame); “-”: the GIF on standard output (the PNG with --tick), which must not be a terminal.</translation>
    </message>
    <message>
        <source>preview : pour une sortie .png (ou « - »), l&apos;image après T pas de 25 ms (1, la première).</source>
        <translation>preview: for a .png output (or “-”), the frame after T ticks of 25 ms (1, the first).</translation>
    </message>
    <message>
        <source>borvctl help COMMANDE, ou borvctl COMMANDE --help : l&apos;aide de cette commande seule.</source>
        <translation>borvctl help COMMAND, or borvctl COMMAND --help: the help of that command alone.</translation>
    </message>
    <message>
        <source>Options de %1 :</source>
        <translation>Options of %1:</translation>
    </message>
    <message>
        <source>Options de toutes les commandes :</source>
        <translation>Options of every command:</translation>
    </message>
    <message>
        <source>Les codes de sortie et les fichiers « - » : borvctl --help.</source>
        <translation>The exit statuses and the “-” files: borvctl --help.</translation>
    </message>
    <message>
        <source>preview -o - : la sortie standard est un terminal ; dirigez-la vers un fichier ou un tube (&gt; liste.gif, | programme)</source>
        <translation>preview -o -: standard output is a terminal; send it to a file or a pipe (&gt; list.gif, | program)</translation>
    </message>
    <message>
        <source>sortie standard : %1</source>
        <translation>standard output: %1</translation>
    </message>
    <message>
        <source>borvctl : %1 ; attente de sa libération, %2 s au plus</source>
        <translation>borvctl: %1; waiting for it to be let go, %2 s at most</translation>
    </message>
    <message>
        <source>interrompu pendant l&apos;attente du port</source>
        <translation>interrupted while waiting for the port</translation>
    </message>
    <message>
        <source>(toujours occupé après %1 s d&apos;attente)</source>
        <translation>(still busy after waiting %1 s)</translation>
    </message>
    <message>
        <source>(aucune réponse, %1 octets attendus)</source>
        <translation>(no reply, %1 bytes expected)</translation>
    </message>
    <message>
        <source>(%1 octets sur %2)</source>
        <translation>(%1 bytes of %2)</translation>
    </message>
    <message>
        <source>Utilisation : %1</source>
        <translation>Usage: %1</translation>
    </message>
    <message>
        <source>Enseigne « %1 » tenue par borvd : par son API sur %2</source>
        <translation>Sign “%1” held by borvd: through its API on %2</translation>
    </message>
    <message>
        <source>le port de l&apos;enseigne « %1 » est tenu par borvd, et « %2 » ne passe pas par son API : arrêtez le service (systemctl stop borvd) le temps de la commande, ou demandez-la à l&apos;API de borvd sur http://%3/api/v1/</source>
        <translation>the port of sign “%1” is held by borvd, and “%2” does not go through its API: stop the service (systemctl stop borvd) for the time of the command, or ask borvd&apos;s API on http://%3/api/v1/</translation>
    </message>
    <message>
        <source>borvd ne joint pas l&apos;enseigne « %1 » : elle est hors ligne</source>
        <translation>borvd does not reach sign “%1”: it is offline</translation>
    </message>
    <message>
        <source>borvd n&apos;a pas encore lu la température et la version de l&apos;enseigne « %1 »</source>
        <translation>borvd has not read the temperature and version of sign “%1” yet</translation>
    </message>
    <message>
        <source>Enseigne « %1 » par borvd</source>
        <translation>Sign “%1” through borvd</translation>
    </message>
    <message>
        <source>borvd tient l&apos;enseigne « %1 » et ne prend que les vitesses %2 à %3 : --speed %4 demande le port lui-même (systemctl stop borvd)</source>
        <translation>borvd holds sign “%1” and takes only speeds %2 to %3: --speed %4 needs the port itself (systemctl stop borvd)</translation>
    </message>
    <message>
        <source>borvd ne sait pas encore ce que tient l&apos;enseigne « %1 »</source>
        <translation>borvd does not know yet what sign “%1” holds</translation>
    </message>
    <message>
        <source>la liste que donne borvd ne se lit pas : %1</source>
        <translation>the playlist borvd gives does not read: %1</translation>
    </message>
    <message>
        <source>borvd n&apos;a pas donné de tâche</source>
        <translation>borvd gave no job</translation>
    </message>
    <message>
        <source>%1 : %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>interrompu : borvd mène la tâche %1 à son terme (%2)</source>
        <translation>interrupted: borvd carries job %1 through to its end (%2)</translation>
    </message>
    <message>
        <source>la tâche %1 de borvd n&apos;a pas fini à temps</source>
        <translation>borvd&apos;s job %1 did not end in time</translation>
    </message>
    <message>
        <source>borvd écrit l&apos;enseigne « %1 » ...</source>
        <translation>borvd is writing sign “%1” ...</translation>
    </message>
    <message>
        <source>borvd n&apos;a pas écrit l&apos;enseigne « %1 »</source>
        <translation>borvd did not write sign “%1”</translation>
    </message>
    <message>
        <source>le fichier de jeton de borvd %1 ne se lit pas : %2</source>
        <translation>borvd&apos;s token file %1 cannot be read: %2</translation>
    </message>
    <message>
        <source>borvd ne répond pas sur %1 : %2</source>
        <translation>borvd does not answer on %1: %2</translation>
    </message>
    <message>
        <source>borvd n&apos;a pas répondu à temps sur %1</source>
        <translation>borvd did not answer in time on %1</translation>
    </message>
    <message>
        <source>interrompu en attendant borvd</source>
        <translation>interrupted while waiting for borvd</translation>
    </message>
    <message>
        <source>la réponse de borvd sur %1 est trop longue</source>
        <translation>the answer of borvd on %1 is too long</translation>
    </message>
    <message>
        <source>borvd sur %1 a coupé la connexion ou mal répondu</source>
        <translation>borvd on %1 closed the connection or answered wrongly</translation>
    </message>
    <message>
        <source>borvd sur %1 demande un jeton, que la configuration ne donne pas (http.token_file)</source>
        <translation>borvd on %1 asks for a token, which the configuration does not give (http.token_file)</translation>
    </message>
    <message>
        <source>borvd sur %1 refuse le jeton de %2 : %3</source>
        <translation>borvd on %1 refuses the token of %2: %3</translation>
    </message>
    <message>
        <source>borvd écrit en ce moment l&apos;enseigne « %1 » : %2 ; relancez une fois l&apos;écriture finie</source>
        <translation>borvd is writing sign “%1” right now: %2; run again once the write has ended</translation>
    </message>
    <message>
        <source>borvd ne joint pas l&apos;enseigne « %1 » : %2</source>
        <translation>borvd does not reach sign “%1”: %2</translation>
    </message>
    <message>
        <source>borvd refuse la liste : %1</source>
        <translation>borvd refuses the playlist: %1</translation>
    </message>
    <message>
        <source>borvd sur %1 : %2</source>
        <translation>borvd on %1: %2</translation>
    </message>
    <message>
        <source>borvd sur %1 : erreur %2 : %3</source>
        <translation>borvd on %1: error %2: %3</translation>
    </message>
    <message>
        <source>commande</source>
        <translation>command</translation>
    </message>
    <message>
        <source>NOM</source>
        <translation>NAME</translation>
    </message>
    <message>
        <source>GROUPE</source>
        <translation>GROUP</translation>
    </message>
    <message>
        <source>test : la durée, 1 à 255 (%1) : en quinzièmes de seconde, en pas de la vitesse pour B et H.</source>
        <translation>test: the duration, 1 to 255 (%1): in fifteenths of a second, in steps of the speed for B and H.</translation>
    </message>
    <message>
        <source>POLICE</source>
        <translation>FONT</translation>
    </message>
    <message>
        <source>SORTIE</source>
        <translation>OUTPUT</translation>
    </message>
    <message>
        <source>HEURE</source>
        <translation>TIME</translation>
    </message>
    <message>
        <source>Ctrl+C arrête une lecture tout de suite (aucun fichier écrit) et une écriture après son bloc en cours ; pendant la fin d&apos;écriture (remise à zéro, horloge), l&apos;écriture va jusqu&apos;au bout, puis sort avec le code d&apos;interruption.</source>
        <translation>Ctrl+C stops a read at once (no file written) and a write after its current block; during the end of a write (reset, clock), the write runs to its end, then exits with the interruption&apos;s status.</translation>
    </message>
    <message>
        <source>interrompu pendant la fin d&apos;écriture, menée à son terme : %1, l&apos;enseigne a redémarré et reçu l&apos;heure ; rien à relancer</source>
        <translation>interrupted during the end of the write, carried through: %1, the sign restarted and got the time; nothing to run again</translation>
    </message>
</context>
<context>
    <name>borvd</name>
    <message>
        <source>le fichier a changé</source>
        <translation>the file changed</translation>
    </message>
    <message>
        <source>borvd : %1</source>
        <translation>borvd: %1</translation>
    </message>
    <message>
        <source>configuration chargée : %1 (%2 enseignes)</source>
        <translation>configuration loaded: %1 (%2 signs)</translation>
    </message>
    <message>
        <source>configuration refusée (%1), l&apos;ancienne est gardée : %2</source>
        <translation>configuration refused (%1), the old one is kept: %2</translation>
    </message>
    <message>
        <source>configuration chargée de nouveau (%1) : %2 (%3 enseignes)</source>
        <translation>configuration loaded again (%1): %2 (%3 signs)</translation>
    </message>
    <message>
        <source>Garde chaque enseigne configurée avec la liste que son calendrier lui donne.</source>
        <translation>Keeps every configured sign holding the playlist its schedule gives it.</translation>
    </message>
    <message>
        <source>le fichier de configuration</source>
        <translation>the configuration file</translation>
    </message>
    <message>
        <source>FICHIER</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>le dossier d&apos;état</source>
        <translation>the state folder</translation>
    </message>
    <message>
        <source>DOSSIER</source>
        <translation>FOLDER</translation>
    </message>
    <message>
        <source>valide la configuration et affiche les changements de la semaine à venir</source>
        <translation>validates the configuration and prints the coming week&apos;s changes</translation>
    </message>
    <message>
        <source>affiche cette aide</source>
        <translation>shows this help</translation>
    </message>
    <message>
        <source>affiche la version</source>
        <translation>shows the version</translation>
    </message>
    <message>
        <source>borvd : %1 (borvd --help pour l&apos;aide)</source>
        <translation>borvd: %1 (borvd --help for help)</translation>
    </message>
    <message>
        <source>borvd : argument inattendu « %1 » (borvd --help pour l&apos;aide)</source>
        <translation>borvd: unexpected argument “%1” (borvd --help for help)</translation>
    </message>
    <message>
        <source>arrêt demandé (%1)</source>
        <translation>stop asked (%1)</translation>
    </message>
    <message>
        <source>arrêté</source>
        <translation>stopped</translation>
    </message>
    <message>
        <source>API HTTP sur http://%1:%2/</source>
        <translation>HTTP API on http://%1:%2/</translation>
    </message>
    <message>
        <source>API HTTP : %1</source>
        <translation>HTTP API: %1</translation>
    </message>
</context>
<context>
    <name>startup</name>
    <message>
        <source>Affiche cette aide et quitte.</source>
        <translation>Shows this help and quits.</translation>
    </message>
    <message>
        <source>Affiche la version et quitte.</source>
        <translation>Shows the version and quits.</translation>
    </message>
    <message>
        <source>Éditeur et chargeur de messages pour l&apos;enseigne à LED Borvane Didaduze.</source>
        <translation>Message editor and uploader for the Borvane Didaduze LED sign.</translation>
    </message>
    <message>
        <source>Image binaire à charger au démarrage, comme « Charger BIN ».</source>
        <translation>Binary image to load at start, as “Load BIN” does.</translation>
    </message>
    <message>
        <source>Un seul fichier à la fois : %1</source>
        <translation>One file at a time: %1</translation>
    </message>
    <message>
        <source>Voir « %1 --help ».</source>
        <translation>See “%1 --help”.</translation>
    </message>
    <message>
        <source>fichier.bin</source>
        <translation>file.bin</translation>
    </message>
    <message>
        <source>[fichier.bin]</source>
        <translation>[file.bin]</translation>
    </message>
</context>
</TS>
