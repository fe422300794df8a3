<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Slideshow</name>
    <message>
        <source>slide01</source>
        <translation>Traversez les plaines de cendre où tombèrent les anciens rois.</translation>
    </message>
    <message>
        <source>slide02</source>
        <translation>Rassemblez une bande de guerre de cinq héros au plus.</translation>
    </message>
    <message>
        <source>slide03</source>
        <translation>Forgez des reliques dans les feux sous la montagne.</translation>
    </message>
    <message>
        <source>slide04</source>
        <translation>Traquez les gardiens de la forêt engloutie.</translation>
    </message>
    <message>
        <source>slide05</source>
        <translation>Emparez-vous de la Couronne de cendre avant que la dernière braise ne s'éteigne.</translation>
    </message>
</context>
</TS>
