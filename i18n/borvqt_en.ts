<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>BorvQtDialog</name>
    <message>
        <source>T°C=??.?°C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nombre maximum de messages atteint.
Veuillez changer d&apos;EEPROM !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voulez vous vraiment tout effacer sans sauvegarder !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Effacer quand même</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fichier Introuvable !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mauvais Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Binaire : %1 chargé</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pas d&apos;item dans la liste
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erreur fichier !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Binaire : %1 sauvé</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enregister Binaire sous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 existe déjà
Voulez-vous le remplacer ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Oui</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Non</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Le script n&apos;a pas été importé :
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Script texte : %1 importé</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Le script ne peut pas être exporté :
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporter le script (texte)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Le script n&apos;a pas été exporté :
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Script texte : %1 exporté</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Réglages non lus : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Réglages non enregistrés : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Problème d&apos;ouverture du port COM%1
Port COM%1 déjà ouvert
ou inexistant !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Modifier le port COM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Accès refusé à %1 : ajoutez votre compte au groupe %2 (dialout sous Debian), puis reconnectez-vous.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Borvane Détecté sur COM%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COM%1 Borvane non détecté : vérifiez la connexion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ouverture Port COM%1 Veuillez patienter ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Horloge %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UpLoadEE succès : Veuillez patienter 5 secondes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UpLoadEE echec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Il y a eu des erreurs
pendant le transfert.
Veuillez réessayer !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LoadEE echec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LoadEE succès</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EEPROM type %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pas d&apos;item dans la liste
Charger un fichier .bin avant d&apos;imprimer
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Binaire (*.bin)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Script texte (*.json)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BorvQt v1.63s - Script d&apos;animation du Borvane Didaduze</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Defilement D-&gt;G</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Defilement G-&gt;D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chute H-&gt;B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monte B-&gt;H</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fixe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clignotant</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Horloge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Horloge T°C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volet Bas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font 5x7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font 8x8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font 8x8 Arabe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font 16x8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lundi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mardi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mercredi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>jeudi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>vendredi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>samedi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dimanche</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>janvier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>fevrier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mars</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>avril</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mai</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>juin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>juillet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>aout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>septembre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>octobre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>novembre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>decembre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>T°C=%1°C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COM%1 : %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2 %3 %4 %5</source>
        <extracomment>The status bar&apos;s clock: %1 the time, %2 the day&apos;s name, %3 the day, %4 the month&apos;s name, %5 the year.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vérification de l&apos;écriture ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>La vérification a trouvé une différence
à l&apos;adresse %1 (écrit %2, relu %3).
Veuillez réessayer !</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BorvQtDialogBase</name>
    <message>
        <source>Qt - Borvane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Animation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vitesse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nb Pass</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Durée</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Police</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK / Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mise à jour du message dans la liste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nombre de caractères :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nombre de caractères du message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max. messages :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode d&apos;affichage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vitesse :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vitesse de défilement (entrée pour valider)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nb. passages :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nombre de passages (entrée pour valider)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Durée :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Durée d&apos;affichage en 1/15 de seconde (entrée pour valider)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Police :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type de police</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Effacer Tout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Supprime tous les messages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Effacer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Supprime le message courant</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ajouter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Déplacer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Déplace le message courant à la position indiquée</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Déplace le message courant vers le haut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Descendre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Déplace le message courant vers le bas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Communications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Débit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type d&apos;EEPROM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Charger EE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lecture de l&apos;EEPROM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tranférer EE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ecriture de l&apos;EEPROM puis RESET</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Infos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lecture de la tension LEDs et de la version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vled=??,?V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version ?.??</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Horloge-&gt;Borvane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mise à jour de l&apos;horloge du Borvane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test Item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Teste l&apos;item courant de la liste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Script</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Force le démarrage du script au début</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>Sauvegarder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EepromImage</name>
    <message>
        <source>La liste compte %1 messages, une EEPROM %2 n&apos;en contient que %3.
Rien n&apos;a été écrit : veuillez changer d&apos;EEPROM !</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HelpLCD</name>
    <message>
        <source>&lt;&lt; &amp;Precedant</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Suivant &gt;&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
&lt;h2&gt;Aide de Borvane Didaduze (version 1.63s du 17/08/04) :&lt;/h2&gt;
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
        <translation type="unfinished"></translation>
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
</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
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
(84 caractères au plus).&lt;/p&gt;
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
        <translation type="unfinished"></translation>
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
pour une 24C64. La barre de progression et l&apos;afficheur lui-même montrent l&apos;avancement.&lt;/p&gt;
&lt;hr&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Infos&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Lit la température de l&apos;afficheur et la version de son programme (firmware).&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Horloge-&amp;gt;Borvane&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Règle l&apos;heure et la date de l&apos;afficheur sur l&apos;horloge du PC.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Test Item&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Fait jouer tout de suite par l&apos;afficheur l&apos;item en cours d&apos;édition, pour l&apos;essayer. Le texte
est limité à 77 caractères ; le script téléchargé dans l&apos;afficheur n&apos;est pas modifié.&lt;/p&gt;
&lt;p&gt;&lt;b&gt;&lt;u&gt;Start Script&lt;/u&gt;&lt;/b&gt;&lt;br&gt;
Fait redémarrer le script au début. Permet aussi de sortir du mode test.&lt;/p&gt;
</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LinkSettings</name>
    <message>
        <source>%1 n&apos;est pas un fichier ordinaire</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 : %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 est un lien vers un fichier absent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dossier %1 impossible à créer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PortFailure</name>
    <message>
        <source>port introuvable (appareil absent ou débranché)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>accès refusé : ajoutez votre compte au groupe %1 (dialout sous Debian), puis reconnectez-vous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>port occupé par un autre programme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ce n&apos;est pas un port série</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ouverture impossible</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PrintLayout</name>
    <message>
        <source>Item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vitesse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nb.pass</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Durée</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Police</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode : &apos;D&apos;=Droite-&gt;Gauche, &apos;G&apos;=Gauche-&gt;Droite, &apos;B&apos;=Haut-&gt;Bas, &apos;H&apos;=Bas-&gt;Haut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;F&apos;=Fixe, &apos;C&apos;=Clignotant, &apos;P&apos;=Pendule, &apos;p&apos;=Pendule T°C, &apos;W&apos;=Date, &apos;b&apos;=Volet Bas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page %1      %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>éditeur de l&apos;équipe BorvQt</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RUZireWindow</name>
    <message>
        <source>Borvane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clipboard text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Operations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nouveau</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cliquez sur ce bouton pour Vider la liste d&apos;item.&lt;br&gt;&lt;br&gt;Vous pouvez aussi selectionner la commande &lt;b&gt;Nouveau&lt;/b&gt; du menu fichier.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Charger fichier binaire</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cliquez sur ce bouton pour ouvrir un fichier binaire.&lt;br&gt;&lt;br&gt;Vous pouvez aussi selectionner la commande &lt;b&gt;Charger .bin&lt;/b&gt; du menu fichier.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sauvegarder fichier binaire</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cliquez sur ce bouton pour sauvegarder la liste dans un fichier binaire. Une boîte de dialogue vous demandera le nom du fichier.&lt;br&gt;&lt;br&gt;Vous pouvez aussi selectionner la commande &lt;b&gt;Sauvegarder .bin&lt;/b&gt; du menu fichier.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imprimer le Script</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cliquez sur ce bouton pour imprimer le Script en cours d&apos;édition.&lt;br&gt;&lt;br&gt;Vous pouvez aussi selectionner la commande &lt;b&gt;Imprimer script&lt;/b&gt; du menu fichier.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transférer vers EEPROM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cliquez sur ce bouton pour charger le Script en cours d&apos;édition dans le Borvane Didaduze.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Charger EEPROM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cliquez sur ce bouton pour transférer le Script du Borvane Didaduze vers le PC pour l&apos;éditer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quitter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Fichier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Charger BIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sauvegarder BIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Importer un script (texte)…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporter le script (texte)…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imprimer Script</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Borvane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Thème</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Motif</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Motif+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;CDE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Platinum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Aide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;A propos de Borvane Didaduze ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BorvQt %1 : éditeur et chargeur de messages du Borvane Didaduze</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A propos de Borvane Didaduze %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BorvQt %1

Éditeur et chargeur de messages pour l&apos;enseigne à LED Borvane Didaduze.

Écrit par l&apos;équipe BorvQt.
Logiciel libre, sous licence GNU GPL version 3 ou ultérieure.
Questions et remarques : voir le fichier README fourni avec le programme.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Le script d&apos;animation n&apos;a pas été sauvé !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quitter quand même</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vérifier après l&apos;écriture</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TextPlaylist</name>
    <message>
        <source>un tableau</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>un objet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>champ &quot;%1&quot; : %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>message %1 : %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>message %1, champ &quot;%2&quot; : %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 : %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 hors limites (%2 à %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2, %3 ou %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mode absent (une lettre parmi %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mode %1 inconnu (une lettre parmi %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 n&apos;est pas un nombre entier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>police %1 inconnue (codes 0 à %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 caractères, %2 au plus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 codes, un message en garde au plus %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>le code 00 finirait le texte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ne correspond pas au champ &quot;codes&quot; : retirez &quot;codes&quot; pour que le texte fasse foi, ou remettez le texte que les codes donnent, %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>une EEPROM %1 garde au plus %2 messages, le script en a %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>type %1 inconnu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>objet non terminé, il manque une « } » ou une « , »</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>il manque « : » après le nom du champ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tableau non terminé, il manque un « ] » ou une « , »</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>il manque une « , » entre deux valeurs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>valeur incorrecte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>le document s&apos;arrête au milieu d&apos;un nombre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>nombre incorrect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>séquence d&apos;échappement incorrecte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>texte qui n&apos;est pas de l&apos;UTF-8 valide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>chaîne non terminée, il manque un « &quot; »</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>objet attendu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>imbrication trop profonde</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>document trop grand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>texte en trop après la fin du document</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>erreur de syntaxe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ligne %1, colonne %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 : champ &quot;%2&quot; en double</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 n&apos;est pas un code de deux chiffres hexadécimaux (01 à FF)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>objet { … } attendu, pas %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>champ inconnu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>champ manquant</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>chaîne de caractères attendue, pas %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>nombre attendu, pas %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>police %1 inconnue (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>en-tête</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>message %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>après le dernier message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>l&apos;en-tête annonce %1 messages, une EEPROM %2 en garde au plus %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>octet %1 (%2) : l&apos;image contient des données qu&apos;un script texte ne reproduirait pas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>extension .json (script texte) ou .bin (image binaire) attendue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>document vide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>le document doit être un objet { … }</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 attendu, pas %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>version %1 non prise en charge (%2 attendue)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>type %1 inconnu (%2, %3 ou %4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tableau [ … ] attendu, pas %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ce texte ne s&apos;écrit pas tel quel en JSON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>image de %1 octets : celle d&apos;une EEPROM %2, %3 ou %4 en fait %5, %6 ou %7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>fichier introuvable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>c&apos;est un dossier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ce n&apos;est pas un fichier ordinaire</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lecture impossible (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>fichier trop grand (plus de %1 octets)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>le dossier %1 n&apos;existe pas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>écriture impossible (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>startup</name>
    <message>
        <source>Affiche cette aide et quitte.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Affiche la version et quitte.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Éditeur et chargeur de messages pour l&apos;enseigne à LED Borvane Didaduze.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image binaire à charger au démarrage, comme « Charger BIN ».</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Un seul fichier à la fois : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voir « %1 --help ».</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>fichier.bin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[fichier.bin]</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
