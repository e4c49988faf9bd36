// The built-in help pages. Headings and the texts the program shows elsewhere (buttons, modes,
// examples) are written exactly as the program writes them, unaccented ones included.

#include "gui/app/helplcd.h"

#include <QtGlobal>

// clang-format off
const char* const HelpLCD::pages[] = {

// Page 0: title.
QT_TRANSLATE_NOOP("HelpLCD", R"html(
<h2>Aide de Borvane Didaduze (version {version} du 17/08/04) :</h2>
<hr>
<p>BorvQt : éditeur de scripts d'animation et chargeur pour l'afficheur à LED
<b>Borvane Didaduze</b> (96 x 8 points).</p>
<p>Programme écrit par l'équipe de développement de BorvQt, en C++ avec la bibliothèque Qt.<br>
Contact : pour une question, une erreur ou une suggestion, écrivez à l'équipe BorvQt
par l'intermédiaire du dépôt des sources du programme.</p>
<p>Les pages suivantes décrivent la barre d'outils, l'édition du script, les modes d'animation,
les communications avec l'afficheur, puis la licence du programme.</p>
<hr>
<p align="center"><b><u>CLIQUEZ SUR SUIVANT et PRECEDANT pour LIRE l'AIDE !!! </u></b></p>
<hr>
)html"),

// Page 1: tool bar and main commands.
QT_TRANSLATE_NOOP("HelpLCD", R"html(
<h2>Barre d'outils</h2>
<hr>
<p><b><u>Nouveau</u></b><br>
Vide la liste des items. Si le script n'a pas été sauvegardé, le programme propose
d'abord de le sauvegarder.</p>
<p><b><u>Charger Bin</u></b><br>
Charge une image de l'EEPROM depuis un fichier binaire (.bin) : la liste est remplacée
par les messages du fichier.</p>
<p><b><u>Sauvegarder Bin</u></b><br>
Sauvegarde l'image de l'EEPROM dans un fichier binaire (.bin). Une boîte de dialogue
demande le nom du fichier.</p>
<p><b><u>Imprimer</u></b><br>
Imprime la liste des messages (le script). L'impression se fait uniquement sur papier A4,
et les caractères arabes ne sont pas imprimés.</p>
<hr>
<p><b><u>Flèche vers le bas</u></b><br>
Transfère le script dans l'EEPROM de l'afficheur (touche F10).</p>
<p><b><u>Flèche vers le haut</u></b><br>
Charge le script depuis l'afficheur vers le PC, pour l'éditer (touche F9).</p>
<hr>
<p><b><u>Flèche ?</u></b><br>
Aide contextuelle «&nbsp;Qu'est-ce que c'est ?&nbsp;» : cliquez sur la flèche, puis sur un bouton
de la barre d'outils pour obtenir son explication.</p>
<p><b><u>Aide</u></b><br>
Affiche cette aide (touche F1). L'aide s'ouvre à la page où vous l'avez laissée.</p>
<p><b><u>Quitter</u></b><br>
Quitte le programme. Si le script n'a pas été sauvegardé, une confirmation est demandée.</p>
<hr>
<p><b><u>Simulateur</u></b><br>
L'afficheur dessiné au bout de la barre d'outils simule l'animation du message en cours
d'édition. Il donne une bonne idée de l'animation, mais ne respecte pas exactement les temps
de l'afficheur : la référence reste l'afficheur lui-même, avec le bouton «&nbsp;Test Item&nbsp;».</p>
<p><b><u>Aperçu du script</u></b><br>
Touche F5, menu Borvane ou bouton à gauche du simulateur : le simulateur joue toute la liste,
message après message dans l'ordre, chacun avec son mode, sa vitesse et sa police, puis reprend
au premier. La ligne jouée est marquée dans la liste (sans être sélectionnée) et la barre d'état
indique «&nbsp;Aperçu : message n / N&nbsp;». F5 à nouveau, Echap, ou toute modification de la
liste ou des champs d'édition arrête l'aperçu et le simulateur revient au message en cours
d'édition.<br>
Durée de chaque message dans l'aperçu :<br>
- Defilement D-&gt;G, Defilement G-&gt;D, Date, Chute H-&gt;B et Monte B-&gt;H : le nombre de
passages (Nb. Passages, 0 compte pour 1) ; un passage se termine quand le texte est entièrement
sorti de l'afficheur ;<br>
- Fixe, Clignotant, Horloge, Horloge T°C et Volet Bas : la durée, en 1/15 de seconde (15 = 1
seconde) ; pour Volet Bas, la durée compte à partir du moment où le texte est entièrement
découvert.<br>
Comme le simulateur, l'aperçu ne respecte pas exactement les temps de l'afficheur.</p>
)html"),

// Page 2: the "Edition" group and the update button.
QT_TRANSLATE_NOOP("HelpLCD", R"html(
<h2>Edition de script / Animation</h2>
<hr>
<p><b><u>Effacer Tout</u></b><br>
Efface toute la liste. Si le script n'a pas été sauvegardé, le programme propose d'abord
de le sauvegarder.</p>
<p><b><u>Effacer</u></b><br>
Supprime l'item courant de la liste ; les items suivants sont renumérotés.</p>
<p><b><u>Ajouter</u></b><br>
Ajoute le message en cours d'édition (texte, mode, vitesse, nombre de passages, durée et
police) comme nouvel item, à la fin de la liste.</p>
<hr>
<p><b><u>Déplacer</u></b><br>
Déplace l'item courant à la position indiquée dans la case située sous le bouton.</p>
<p><b><u>Monter</u></b><br>
Déplace l'item courant d'une place vers le haut.</p>
<p><b><u>Descendre</u></b><br>
Déplace l'item courant d'une place vers le bas.</p>
<hr>
<p><b><u>OK/Update</u></b><br>
Met à jour l'item courant avec le texte et les réglages de la zone d'édition.<br>
<b><u>Les modifications d'un item ne sont prises en compte qu'avec ce bouton !</u></b></p>
)html"),

// Page 3: the "Animation" group, the fonts and the modes.
QT_TRANSLATE_NOOP("HelpLCD", R"html(
<h2>Animation</h2>
<hr>
<p><b><u>Max messages</u></b><br>
Nombre maximum de messages que peut contenir l'EEPROM de l'afficheur. Il dépend du type
d'EEPROM choisi : 63 par défaut.</p>
<p><b><u>Nombre de caractères / Zone de texte</u></b><br>
Nombre de caractères du message en cours d'édition, que l'on tape dans la zone de texte
(84 caractères au plus).
Les caractères que l'afficheur ne montre pas dans la police choisie (lettres capitales accentuées
en 8x8, toute lettre accentuée en 5x7, émoticônes) sont soulignés en rouge ; leur bulle d'aide dit
ce que l'afficheur montre à leur place.</p>
<p><b><u>Zone de texte : Police Arabe</u></b><br>
Le texte arabe est traité lorsque la police «&nbsp;Font8x8 Arabe&nbsp;» est choisie. La zone de texte
du bas, en lecture seule, montre le texte exactement comme l'afficheur le montrera.</p>
<p><b><u>Police</u></b><br>
La police 5x7 affiche 16 caractères, la police 8x8 en affiche 12 et la police 16x8 en
affiche 6. Un texte arabe demande la police «&nbsp;Font8x8 Arabe&nbsp;» ; un texte latin écrit dans
cette police est affiché inversé.</p>
<p><b><u>Mode</u></b><br>
Choix du mode d'animation du message. Chaque mode est décrit ci-dessous : la signification
des réglages «&nbsp;Vitesse&nbsp;», «&nbsp;Nb. Passages&nbsp;» et «&nbsp;Durée&nbsp;», puis un exemple.</p>
<hr>
<p><b><u>/!\ NOTE IMPORTANTE SUR LES REGLAGES DE VITESSE, NB.PASS. et DUREE</u></b><br>
Une valeur tapée au clavier n'est prise en compte qu'après la touche Entrée (ou quand vous
passez à un autre champ). Avec la molette de la souris ou les flèches, la valeur est prise
en compte tout de suite.</p>
<hr>
<p><b><u>Defilement D-&gt;G / G-&gt;D</u></b><br>
Le texte défile de droite à gauche, ou de gauche à droite.<br>
Vitesse : 0 = rapide, 3 = normal, 10 = lent, 255 = très lent.<br>
Nb. Passages : 1 par défaut.<br>
Durée : non utilisée.<br>
Exemple : Vitesse = 3 ; Nb. Passages = 1 ; Durée = 1.</p>
<p><b><u>Chute H-&gt;B / Monte B-&gt;H</u></b><br>
Le texte tombe du haut vers le bas, ou monte du bas vers le haut, en s'arrêtant au milieu.<br>
Vitesse : 0 = rapide, 60 = normal, 255 = lent.<br>
Nb. Passages : 1 par défaut.<br>
Durée : temps pendant lequel le texte reste fixe au milieu (1 = pas de pause).<br>
Exemple : Vitesse = 60 ; Nb. Passages = 1 ; Durée = 3.<br>
<i>Le texte affiché est limité à 16 caractères avec la police 5x7 et à 12 caractères avec
la police 8x8.</i></p>
<p><b><u>Fixe</u></b><br>
Le texte reste fixe.<br>
Vitesse : non utilisée.<br>
Nb. Passages : non utilisé.<br>
Durée : en 1/15 de seconde (15 = 1 seconde).<br>
Exemple : Vitesse = 0 ; Nb. Passages = 1 ; Durée = 45 (3 secondes).<br>
<i>Le texte affiché est limité à 16 caractères avec la police 5x7 et à 12 caractères avec
la police 8x8.</i></p>
<p><b><u>Clignotant</u></b><br>
Le texte clignote.<br>
Vitesse : 15 = rapport cyclique de 50&nbsp;%, 5 = rapport cyclique de 25&nbsp;%.<br>
Nb. Passages : non utilisé.<br>
Durée : en 1/15 de seconde.<br>
Exemple : Vitesse = 15 ; Nb. Passages = 1 ; Durée = 60 (4 secondes).<br>
<i>Le texte affiché est limité à 16 caractères avec la police 5x7 et à 12 caractères avec
la police 8x8.</i></p>
<p><b><u>Date ("Dimanche 29 fevrier 2004") : Défilement D-&gt;G</u></b><br>
La date défile de droite à gauche à la place du texte. L'afficheur possède un calendrier
perpétuel valable jusqu'en 2099 : il calcule la date lui-même. Remettez-le à l'heure de temps
en temps avec «&nbsp;Horloge-&gt;Borvane&nbsp;».<br>
Vitesse : comme pour «&nbsp;Defilement D-&gt;G / G-&gt;D&nbsp;».<br>
Nb. Passages : 1 par défaut.<br>
Durée : non utilisée.<br>
Exemple : Vitesse = 3 ; Nb. Passages = 1 ; Durée = 1.</p>
<p><b><u>Horloge ("hh:mm.ss")</u></b><br>
L'heure s'affiche à la place du texte.<br>
Vitesse : non utilisée.<br>
Nb. Passages : non utilisé.<br>
Durée : en 1/15 de seconde.<br>
Exemple : Vitesse = 1 ; Nb. Passages = 1 ; Durée = 45 (3 secondes).<br>
<b>Attention :</b> avec la police 16x8, seul «&nbsp;hh:mm.&nbsp;» est visible.</p>
<p><b><u>Horloge T°C (<span style="white-space:pre">"hh:mm  +xx°C"</span>)</u></b><br>
L'heure et la température s'affichent à la place du texte.<br>
Vitesse : non utilisée.<br>
Nb. Passages : non utilisé.<br>
Durée : en 1/15 de seconde.<br>
Exemple : Vitesse = 1 ; Nb. Passages = 1 ; Durée = 45 (3 secondes).<br>
<b>Attention :</b> avec la police 16x8, seul «&nbsp;hh:mm&nbsp;» est visible.</p>
<p><b><u>Volet Bas</u></b><br>
Le texte se découvre ligne par ligne, en commençant par la ligne du bas, puis reste affiché.<br>
Vitesse : 0 = rapide, 15 = normal, 80 = lent.<br>
Nb. Passages : non utilisé.<br>
Durée : temps pendant lequel le texte reste affiché (20 = moyen, 255 = très long).<br>
Exemple : Vitesse = 15 ; Nb. Passages = 1 ; Durée = 20.<br>
<i>Le texte affiché est limité à 16 caractères avec la police 5x7 et à 12 caractères avec
la police 8x8.</i></p>
)html"),

// Page 4: the "Communications" group.
QT_TRANSLATE_NOOP("HelpLCD", R"html(
<h2>Communications / Transfert</h2>
<hr>
<p><b><u>Ports COM</u></b><br>
Port série sur lequel l'afficheur est branché ; COM1 par défaut. Si un autre programme
occupe déjà le port, choisissez un autre numéro de port. Avec un câble de plus de 5 m, le
fonctionnement risque d'être perturbé. Le port choisi est mémorisé dans le fichier
borvQt.ini.</p>
<p><b><u>Type EEPROM</u></b><br>
Type de l'EEPROM montée dans l'afficheur : «&nbsp;24C64&nbsp;» pour 63 messages, «&nbsp;24C128&nbsp;» pour
127 messages, «&nbsp;24C256&nbsp;» pour 254 messages. 24C64 par défaut.</p>
<hr>
<p><b><u>Charger EE</u></b><br>
Charge le contenu de l'EEPROM de l'afficheur dans la liste.</p>
<p><b><u>Transférer EE</u></b><br>
Transfère la liste dans l'EEPROM de l'afficheur, puis le redémarre (RESET) et le remet
à l'heure.</p>
<p><b><u>Durée du transfert</u></b><br>
Environ 20 secondes pour lire une 24C256 et 25 secondes pour l'écrire ; environ 6 secondes
pour une 24C64. La barre de progression et l'afficheur lui-même montrent l'avancement. La
fenêtre reste utilisable pendant ce temps.</p>
<p><b><u>Annuler</u></b><br>
Pendant un transfert, le bouton «&nbsp;Annuler&nbsp;» à côté de la barre de progression (ou la
touche Echap) l'arrête. Une lecture s'arrête aussitôt et la liste reste telle qu'elle était.
Une écriture s'arrête après le bloc en cours : l'afficheur contient alors une liste incomplète,
transférez-la de nouveau. Fermer la fenêtre pendant un transfert demande s'il faut l'annuler.</p>
<hr>
<p><b><u>Infos</u></b><br>
Lit la température de l'afficheur et la version de son programme (firmware).</p>
<p><b><u>Horloge-&gt;Borvane</u></b><br>
Règle l'heure et la date de l'afficheur sur l'horloge du PC.</p>
<p><b><u>Test Item</u></b><br>
Fait jouer tout de suite par l'afficheur l'item en cours d'édition, pour l'essayer (sans
ligne sélectionnée, le message saisi dans le formulaire). Le texte est limité à 77
caractères ; le script téléchargé dans l'afficheur n'est pas modifié.</p>
<p><b><u>Start Script</u></b><br>
Fait redémarrer le script au début. Permet aussi de sortir du mode test.</p>
)html"),

// Page 5: licence notice.
QT_TRANSLATE_NOOP("HelpLCD", R"html(
<h2>Licence</h2>
<hr>
<p><b><u>Logiciel libre</u></b><br>
BorvQt est un logiciel libre : vous pouvez le redistribuer et le modifier selon les termes
de la Licence publique générale GNU (GNU GPL), telle que publiée par la Free Software
Foundation, soit la version 3 de cette licence, soit (à votre choix) toute version
ultérieure (GPL-3.0-or-later).</p>
<p><b><u>Aucune garantie</u></b><br>
Ce programme est distribué dans l'espoir qu'il sera utile, mais SANS AUCUNE GARANTIE,
sans même la garantie implicite de QUALITÉ MARCHANDE ou d'ADÉQUATION À UN USAGE
PARTICULIER. Voir la Licence publique générale GNU pour plus de détails.</p>
<p><b><u>Texte de la licence</u></b><br>
Le texte complet de la licence se trouve dans le fichier LICENSE, à la racine des sources
du programme. Il est aussi disponible sur https://www.gnu.org/licenses/.</p>
<hr>
<p>Copyright © 2026 l'équipe de développement de BorvQt.</p>
)html"),

nullptr};
// clang-format on
