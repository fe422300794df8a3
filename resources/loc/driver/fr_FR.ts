<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>DriverCheck</name>
    <message>
        <source>We have detected that your video driver may be out of date which may cause performance issues when playing %1.</source>
        <translation>Votre pilote graphique semble obsolète, ce qui peut nuire aux performances de %1.</translation>
    </message>
    <message>
        <source>We have detected that your video driver may be incompatible with %1.</source>
        <translation>Votre pilote graphique semble incompatible avec %1.</translation>
    </message>
    <message>
        <source>We have detected that your video driver is not compatible with %1.</source>
        <translation>Votre pilote graphique n'est pas compatible avec %1.</translation>
    </message>
    <message>
        <source>We have detected that your video card is not supported by %1.</source>
        <translation>Votre carte graphique n'est pas prise en charge par %1.</translation>
    </message>
    <message>
        <source>Your system does not meet our minimum recommended specs for %1 and the gameplay experience may be poor.</source>
        <translation>Votre système ne répond pas à la configuration minimale recommandée pour %1 : l'expérience de jeu risque d'en souffrir.</translation>
    </message>
    <message>
        <source>Do you want to visit the Tavrenik support site for more information?</source>
        <translation>Voulez-vous consulter le site d'assistance de Tavrenik pour en savoir plus ?</translation>
    </message>
    <message>
        <source>Operating System</source>
        <translation>Système d'exploitation</translation>
    </message>
    <message>
        <source>: </source>
        <translation> : </translation>
    </message>
    <message>
        <source>Video Card</source>
        <translation>Carte graphique</translation>
    </message>
</context>
</TS>
