#!/usr/bin/env bash
# The seed corpus of the form fuzz target: the launcher's own forms and a few
# small valid ones (an empty dialog, a layout, a custom widget, properties).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
out="$here/corpus/forms"
rm -rf "$out"
mkdir -p "$out"
for f in "$root"/resources/skin/forms/*.ui "$root"/resources/external/LanguageSelectionDialog.ui; do
  cp "$f" "$out/$(basename "$f")"
done
cat >"$out/empty_dialog.ui" <<'UI'
<ui version="4.0"><class>Empty</class><widget class="QDialog" name="EmptyClass"/></ui>
UI
cat >"$out/layout.ui" <<'UI'
<ui version="4.0"><class>Box</class><widget class="QWidget" name="BoxClass">
<property name="geometry"><rect><x>0</x><y>0</y><width>200</width><height>100</height></rect></property>
<layout class="QVBoxLayout" name="v"><item><widget class="QLabel" name="l"><property name="text"><string>Hi</string></property></widget></item>
<item><spacer name="s"><property name="orientation"><enum>Qt::Vertical</enum></property></spacer></item></layout></widget></ui>
UI
cat >"$out/custom.ui" <<'UI'
<ui version="4.0"><class>C</class><widget class="QDialog" name="CClass">
<widget class="QZPushButton" name="okButton"><property name="glowRadius"><number>8</number></property>
<property name="depression"><number>2</number></property><property name="text"><string>Ok</string></property></widget>
<widget class="PulsingProgressBar" name="bar"><property name="value"><number>40</number></property></widget>
<widget class="QTransparentLabel" name="label"><property name="shadowOpacity"><double>0.8</double></property></widget>
</widget><customwidgets><customwidget><class>QZPushButton</class><extends>QPushButton</extends><header>QZPushButton.h</header></customwidget>
<customwidget><class>PulsingProgressBar</class><extends>QProgressBar</extends><header>PulsingProgressBar.h</header></customwidget>
<customwidget><class>QTransparentLabel</class><extends>QLabel</extends><header>QTransparentLabel.h</header></customwidget>
</customwidgets></ui>
UI
# found by fuzzing: a layout class that Qt's form builder cannot make
cat >"$out/unknown_layout.ui" <<'UI'
<ui version="4.0"><class>X</class><widget class="QWidget" name="XClass"><widget class="QWidget" name="tray">
<layout class="QHB;oxLayout" name="l"><property name="leftMargin"><number>0</number></property>
<property name="topMargin"><number>0</number></property><property name="rightMargin"><number>0</number></property>
<property name="bottomMargin"><number>0</number></property></layout></widget></widget></ui>
UI
