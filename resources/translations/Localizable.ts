<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message>
        <source>Lang_MaintTitle</source>
        <translation>Workout Trainer</translation>
    </message>
</context>
</TS>
