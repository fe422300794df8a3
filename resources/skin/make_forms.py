#!/usr/bin/env python3
"""Writes the launcher's Designer forms (.ui) from the descriptions below.

The compiled-in forms go to forms/ (the "/z4" skin); the language dialog's
form goes with the external resources. Every form's top level carries the
size, size policy, modality and style sheet of its screen or dialog; the
children are the content, found by the classes through their object names.
Images are named ":images/...", found through the product's resource
search path. Run again after a change and commit the results.
"""
import os
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
FORMS = os.path.join(HERE, "forms")
EXTERNAL = os.path.normpath(os.path.join(HERE, "..", "external"))

CUSTOM = {
    "QZPushButton": ("QPushButton", "QZPushButton.h"),
    "QZWebView": ("QWebView", "QZWebView.h"),
    "PulsingProgressBar": ("QProgressBar", "PulsingProgressBar.h"),
    "QTransparentLabel": ("QLabel", "QTransparentLabel.h"),
}

# ---- style sheets ----

TEXT = """* { color: #ffcb8d; font-family: "Exocet Tavrenik OT Medium", "Exocet Tavrenik OT"; font-size: 16px; }
QLabel { background: transparent; }
"""


def buttons(kind, side, pad):
    return ("QPushButton { border-image: url(:images/button_%(k)s_normal.png) 0 %(s)d 0 %(s)d stretch stretch;"
            " border-width: 0px %(s)dpx; padding: 0px -%(p)dpx; color: #ffcb8d; }\n"
            "QPushButton:hover { border-image: url(:images/button_%(k)s_hover.png) 0 %(s)d 0 %(s)d stretch stretch;"
            " color: white; }\n"
            "QPushButton:pressed { border-image: url(:images/button_%(k)s_pressed.png) 0 %(s)d 0 %(s)d stretch stretch;"
            " color: white; padding-top: 2px; padding-left: -%(q)dpx; }\n"
            "QPushButton:disabled { border-image: url(:images/button_%(k)s_disabled.png) 0 %(s)d 0 %(s)d stretch stretch;"
            " color: #757575; }\n") % {"k": kind, "s": side, "p": pad, "q": pad - 2}


DIALOG = TEXT + buttons("small", 33, 26) + """#frame { border-image: url(:images/dialog_frame.png) 60 60 40 60 stretch stretch; border-width: 60px 60px 40px 60px; }
#backgroundWidget { border-image: url(:images/dialog_background.png) 0 0 0 0 stretch stretch; border-radius: 12px; }
#titleBar { font-size: 17px; color: #ffcb8d; }
QLabel#textBrowser, QLabel[bodyText="true"] { font-family: "Sylfaen"; font-size: 16px; color: #95856c; }
QCheckBox { color: #ffcb8d; spacing: 8px; }
QCheckBox::indicator { width: 20px; height: 20px; }
QCheckBox::indicator:unchecked { image: url(:images/checkbox_unchecked.png); }
QCheckBox::indicator:unchecked:hover { image: url(:images/checkbox_unchecked_hover.png); }
QCheckBox::indicator:checked { image: url(:images/checkbox_checked.png); }
QCheckBox::indicator:checked:hover { image: url(:images/checkbox_checked_hover.png); }
"""

SCREEN = TEXT + buttons("large", 40, 30) + """QLabel[bodyText="true"] { font-family: "Sylfaen"; font-size: 15px; color: #95856c; }
#panel, QWidget[panel="true"] { border-image: url(:images/panel.png) 12 12 12 12 stretch stretch; border-width: 12px; }
#prevSlideButton { border-image: url(:images/arrow_left.png); border-width: 0px; padding: 0px; }
#prevSlideButton:hover { border-image: url(:images/arrow_left_hover.png); }
#nextSlideButton { border-image: url(:images/arrow_right.png); border-width: 0px; padding: 0px; }
#nextSlideButton:hover { border-image: url(:images/arrow_right_hover.png); }
#welcomeLabel { font-size: 22px; }
#slideshowLabel { font-size: 18px; color: #fff0d8; }
QLineEdit { background: #0a0808; border: 1px solid #6a4826; border-radius: 4px; color: #d8c0a0;
  font-family: "Sylfaen"; padding: 3px 6px; }
QScrollBar:vertical { background: #0a0808; width: 12px; margin: 0px; }
QScrollBar::handle:vertical { border-image: url(:images/scroll_handle.png) 6 0 6 0 stretch stretch; min-height: 30px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0px; }
QCheckBox::indicator { width: 20px; height: 20px; }
QCheckBox::indicator:unchecked { image: url(:images/checkbox_unchecked.png); }
QCheckBox::indicator:checked { image: url(:images/checkbox_checked.png); }
QProgressBar { border-image: url(:images/progress_groove.png) 6 6 6 6 stretch stretch; border-width: 3px;
  text-align: center; color: transparent; }
QProgressBar::chunk { border-image: url(:images/progress_chunk_orange.png) 0 0 0 0 stretch stretch; }
QProgressBar[color="blue"]::chunk { border-image: url(:images/progress_chunk_blue.png) 0 0 0 0 stretch stretch; }
QProgressBar[color="green"]::chunk { border-image: url(:images/progress_chunk_green.png) 0 0 0 0 stretch stretch; }
QProgressBar[color="red"]::chunk { border-image: url(:images/progress_chunk_red.png) 0 0 0 0 stretch stretch; }
QProgressBar[color="yellow"]::chunk { border-image: url(:images/progress_chunk_orange.png) 0 0 0 0 stretch stretch; }
QProgressBar[color="done"]::chunk { border-image: url(:images/progress_chunk_green.png) 0 0 0 0 stretch stretch; }
QProgressBar[color="empty"]::chunk { background: transparent; border-image: none; }
QWidget[active="true"] QLabel { color: #ffffff; }
QWidget[complete="true"] QLabel { color: #8fbf60; }
#stage1Label, #stage2Label, #stage3Label { font-size: 14px; }
#stage1InfoLabel, #stage2InfoLabel, #stage3InfoLabel { font-size: 12px; }
#completionPercentageText { font-size: 18px; }
PulsingProgressBar { qproperty-leadImage: ":images/progress_lead_orange.png";
  qproperty-highlightImage: ":images/progress_highlight.png"; }
PulsingProgressBar[color="green"] { qproperty-leadImage: ":images/progress_lead_green.png"; }
PulsingProgressBar[color="red"] { qproperty-leadImage: ":images/progress_lead_red.png"; }
PulsingProgressBar[color="blue"] { qproperty-leadImage: ":images/progress_lead_blue.png"; }
PulsingProgressBar[color="done"] { qproperty-leadImage: ":images/progress_lead_green.png"; }
"""

MAIN = TEXT + """#mainWindowContentWidget { border-image: url(:images/main_background.png) 0 0 0 0 stretch stretch; }
#frameLogoImage { image: url(:images/logo.png); }
QMenuBar { background: transparent; spacing: 8px; }
QMenuBar::item { border-image: url(:images/button_menu_normal.png) 0 14 0 14 stretch stretch;
  border-width: 0px 14px; padding: 5px 4px; min-width: 70px; font-size: 13px; color: #d8b078; background: transparent; }
QMenuBar::item:selected { border-image: url(:images/button_menu_hover.png) 0 14 0 14 stretch stretch; color: white; }
QMenuBar::item:pressed { border-image: url(:images/button_menu_pressed.png) 0 14 0 14 stretch stretch; color: white; }
QMenu { background: #140e0a; border: 1px solid #6a4826; padding: 4px; }
QMenu::item { font-size: 13px; color: #ffcb8d; padding: 5px 22px; background: transparent; }
QMenu::item:selected { background: #3a2412; color: white; }
QMenu::item:disabled { color: #6a5a4a; }
QMenu::separator { height: 1px; background: #6a4826; margin: 4px 8px; }
#winMinButton, #osxMinButton { border-image: url(:images/window_minimize_normal.png); }
#winMinButton:hover, #osxMinButton:hover { border-image: url(:images/window_minimize_hover.png); }
#winMinButton:pressed, #osxMinButton:pressed { border-image: url(:images/window_minimize_pressed.png); }
#winExitButton, #osxExitButton { border-image: url(:images/window_close_normal.png); }
#winExitButton:hover, #osxExitButton:hover { border-image: url(:images/window_close_hover.png); }
#winExitButton:pressed, #osxExitButton:pressed { border-image: url(:images/window_close_pressed.png); }
QCheckBox { font-size: 12px; color: #d8b078; }
QCheckBox::indicator { width: 20px; height: 20px; }
QCheckBox::indicator:unchecked { image: url(:images/checkbox_unchecked.png); }
QCheckBox::indicator:checked { image: url(:images/checkbox_checked.png); }
"""

# ---- XML ----


def prop(name, kind, value):
    if kind == "string":
        body = "<string>%s</string>" % escape(value)
    elif kind == "notr":
        body = '<string notr="true">%s</string>' % escape(value)
    elif kind == "rect":
        body = "<rect><x>%d</x><y>%d</y><width>%d</width><height>%d</height></rect>" % value
    elif kind == "size":
        body = "<size><width>%d</width><height>%d</height></size>" % value
    elif kind == "policy":
        body = '<sizepolicy hsizetype="%s" vsizetype="%s"><horstretch>0</horstretch><verstretch>0</verstretch></sizepolicy>' % value
    else:
        body = "<%s>%s</%s>" % (kind, value, kind)
    return '<property name="%s">%s</property>' % (name, body)


def W(cls, name, geometry=None, props=(), children=(), layout=None):
    return {"cls": cls, "name": name, "geometry": geometry, "props": list(props),
            "children": list(children), "layout": layout}


def L(cls, name, items, props=()):
    """A layout; items are widgets, ("spacer", orientation, policy) or (widget, row, column)."""
    return {"cls": cls, "name": name, "items": items, "props": list(props)}


def write_widget(w, out, indent):
    pad = " " * indent
    out.append('%s<widget class="%s" name="%s">' % (pad, w["cls"], w["name"]))
    if w["geometry"]:
        out.append(pad + " " + prop("geometry", "rect", w["geometry"]))
    for p in w["props"]:
        out.append(pad + " " + prop(*p))
    if w["layout"]:
        write_layout(w["layout"], out, indent + 1)
    for c in w["children"]:
        write_widget(c, out, indent + 1)
    out.append("%s</widget>" % pad)


spacers = [0]


def write_layout(layout, out, indent):
    pad = " " * indent
    out.append('%s<layout class="%s" name="%s">' % (pad, layout["cls"], layout["name"]))
    for p in layout["props"]:
        out.append(pad + " " + prop(*p))
    for item in layout["items"]:
        attributes = ""
        if isinstance(item, tuple) and item[0] != "spacer":
            item, row, column = item
            attributes = ' row="%d" column="%d"' % (row, column)
        out.append("%s <item%s>" % (pad, attributes))
        if isinstance(item, tuple):
            spacers[0] += 1
            _, orientation, policy = item
            size = (40, 20) if orientation == "Horizontal" else (20, 40)
            out.append('%s  <spacer name="spacer%d">%s%s%s</spacer>' % (
                pad, spacers[0], prop("orientation", "enum", "Qt::" + orientation),
                prop("sizeType", "enum", "QSizePolicy::" + policy), prop("sizeHint", "size", size)))
        elif "items" in item:
            write_layout(item, out, indent + 2)
        else:
            write_widget(item, out, indent + 2)
        out.append("%s </item>" % pad)
    out.append("%s</layout>" % pad)


def used_custom(w, found):
    if w["cls"] in CUSTOM:
        found.add(w["cls"])
    for c in w["children"]:
        used_custom(c, found)
    if w["layout"]:
        used_layout(w["layout"], found)


def used_layout(layout, found):
    for item in layout["items"]:
        if isinstance(item, tuple) and item[0] != "spacer":
            item = item[0]
        if isinstance(item, dict):
            if "items" in item:
                used_layout(item, found)
            else:
                used_custom(item, found)


def write_form(folder, class_name, top, file_name=None):
    """Writes the form; its file is named after the class unless a name is
    given (the build names the compiled-in resource after the class)."""
    spacers[0] = 0
    out = ['<?xml version="1.0" encoding="UTF-8"?>', '<ui version="4.0">', " <class>%s</class>" % class_name]
    write_widget(top, out, 1)
    found = set()
    used_custom(top, found)
    if found:
        out.append(" <customwidgets>")
        for cls in sorted(found):
            base, header = CUSTOM[cls]
            out.append("  <customwidget><class>%s</class><extends>%s</extends><header>%s</header></customwidget>"
                       % (cls, base, header))
        out.append(" </customwidgets>")
    out += [" <resources/>", " <connections/>", "</ui>", ""]
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, (file_name or class_name) + ".ui"), "w", encoding="utf-8") as f:
        f.write("\n".join(out))


# ---- pieces ----

def button(name, text, minimum=(140, 41), maximum=None, extra=()):
    props = [("text", "string", text), ("minimumSize", "size", minimum)]
    if maximum:
        props.append(("maximumSize", "size", maximum))
    return W("QZPushButton", name, props=props + list(extra))


def label(name, text, extra=(), body=False, translatable=True):
    props = [("text", "string" if translatable else "notr", text)]
    if body:
        props.append(("bodyText", "bool", "true"))
    return W("QLabel", name, props=props + list(extra))


def button_row(name, items):
    return L("QHBoxLayout", name, [("spacer", "Horizontal", "Expanding")] + items +
             [("spacer", "Horizontal", "Expanding")], props=[("spacing", "number", 15)])


def dialog(name, size, content_layout, modal=True, title=None, frame_on_top=False):
    """A dialog: background, frame, title plate text and content. The frame is
    drawn above the content only where the dialog lets mouse presses through
    it (prompt, minimum specifications); elsewhere it lies below, its inside
    being transparent."""
    w, h = size
    background = W("QWidget", "backgroundWidget", (10, 20, w - 16, h - 51))
    frame = W("QFrame", "frame", (0, 0, w + 4, h - 1), props=[("frameShape", "enum", "QFrame::NoFrame")])
    content = W("QWidget", "contentWidget", (10, 52 if title is not None else 20, w - 16,
                                             h - (83 if title is not None else 51)), layout=content_layout)
    title_bar = W("QLabel", "titleBar", (100, 20, w - 196, 32),
                  props=[("text", "string", title), ("alignment", "set", "Qt::AlignCenter")]) if title is not None else None
    children = [background] if frame_on_top else [background, frame]
    children.append(content)
    if frame_on_top:
        children.append(frame)
    if title_bar:
        children.append(title_bar)
    props = [("sizePolicy", "policy", ("Fixed", "Fixed")), ("windowTitle", "notr", name),
             ("styleSheet", "notr", DIALOG)]
    if modal:
        props.insert(0, ("windowModality", "enum", "Qt::ApplicationModal"))
    return W("QDialog", name + "Class", (0, 0, w, h), props=props, children=children)


def margins(layout_props, left, top, right, bottom, spacing=0):
    return layout_props + [("leftMargin", "number", left), ("topMargin", "number", top),
                           ("rightMargin", "number", right), ("bottomMargin", "number", bottom),
                           ("spacing", "number", spacing)]


# ---- dialogs ----

def prompt():
    text = W("QLabel", "textBrowser", props=[
        ("sizePolicy", "policy", ("Expanding", "Expanding")), ("text", "notr", ""),
        ("alignment", "set", "Qt::AlignCenter"), ("wordWrap", "bool", "true")])
    content = L("QVBoxLayout", "verticalLayout", [text, button_row("buttonLayout", [
        button("yesButton", "Yes"), button("noButton", "No")])], props=margins([], 60, 30, 60, 25))
    form = dialog("Prompt", (557, 372), content, frame_on_top=True)
    # The prompt has no title plate text: the content fills the whole inside.
    form["children"][1]["geometry"] = (10, 20, 541, 321)
    form["children"][0]["geometry"] = (10, 20, 541, 321)
    form["children"][2]["geometry"] = (0, 0, 561, 371)
    return form


def downloader_preferences():
    def option(box, text, explanation, n):
        return [W("QCheckBox", box, props=[("text", "string", text)]),
                label("explanation%d" % n, explanation, [("wordWrap", "bool", "true"),
                                                         ("indent", "number", 28)], body=True)]
    items = option("ignoreSpeedTestCheckbox", "Allow quick play regardless of network speed",
                   "By checking this option you can start to play more quickly and continue to download game data "
                   "while you play. If you have low bandwidth your game performance may suffer.", 1)
    items.append(("spacer", "Vertical", "Fixed"))
    items += option("enablePeerCheckbox", "Enable Peer-to-Peer Transfer",
                    "In some situations, you may need to disable Peer-to-Peer Transfer.", 2)
    items.append(("spacer", "Vertical", "Expanding"))
    items.append(button_row("buttonLayout", [button("okButton", "Ok"), button("cancelButton", "Cancel")]))
    content = L("QVBoxLayout", "verticalLayout", items, props=margins([], 50, 24, 50, 22, 8))
    return dialog("DownloaderPreferenceDialog", (557, 461), content, title="Downloader Preferences")


def relaunch():
    texts = [label("criticalText", "A critical update is available for the %1 launcher. Please restart the launcher "
                   "to automatically apply the update.",
                   [("textFormat", "enum", "Qt::PlainText"), ("wordWrap", "bool", "true"),
                    ("alignment", "set", "Qt::AlignCenter")], body=True),
             label("relaunchText", "An update is available for the %1 launcher. The update will be installed "
                   "automatically the next time you start the launcher.",
                   [("textFormat", "enum", "Qt::PlainText"), ("wordWrap", "bool", "true"),
                    ("alignment", "set", "Qt::AlignCenter")], body=True)]
    content = L("QVBoxLayout", "verticalLayout", texts + [
        button_row("buttonLayout", [button("relaunchButton", "Restart", (180, 41)), button("skipButton", "Skip")])],
        props=margins([], 50, 20, 50, 22, 10))
    return dialog("RelaunchDialog", (557, 372), content, title="Update Required")


def connection_info():
    names = ["completed", "downloaded", "download_rate", "local_address", "public_address", "p2p_downloaded",
             "p2p_download_rate", "direct_downloaded", "direct_download_rate", "uploaded", "upload_rate"]
    cells = []
    positions = {"completed": (0, 0, 2)}
    row, column = 1, 0
    for name in names[1:]:
        positions[name] = (row, column, 1)
        column += 1
        if column == 2:
            row, column = row + 1, 0
    for name in names:
        r, c, _ = positions[name]
        extra = [("text", "notr", "")]
        if name in ("local_address", "public_address"):
            extra += [("alignment", "set", "Qt::AlignRight|Qt::AlignVCenter"),
                      ("textInteractionFlags", "set", "Qt::TextSelectableByMouse")]
        cells.append((W("QLabel", name, props=extra + [("bodyText", "bool", "true")]), r, c))
    grid = L("QGridLayout", "gridLayout", cells, props=[("horizontalSpacing", "number", 30),
                                                        ("verticalSpacing", "number", 6)])
    text_layout = W("QWidget", "textLayout", props=[("numberStyle", "notr", 'style="color:#fec158;"')],
                    layout=L("QVBoxLayout", "textLayoutInner", [grid], props=margins([], 0, 0, 0, 0)))
    content = L("QVBoxLayout", "verticalLayout", [text_layout, ("spacer", "Vertical", "Expanding"),
                                                  button_row("buttonLayout", [button("okButton", "Ok")])],
                props=margins([], 45, 16, 45, 20, 8))
    return dialog("ConnectionInfoDialog", (650, 330), content, title="Connection Information")


def minimum_specifications():
    required = label("requiredLabel", "Required Specifications:", [("alignment", "set", "Qt::AlignCenter")])
    errors = L("QVBoxLayout", "errorLayout", [required, ("spacer", "Vertical", "Expanding")],
               props=[("spacing", "number", 6)])
    row = button_row("buttonLayout", [button("moreInfoButton", "More Information", (180, 41), (16777215, 41)),
                                      button("okButton", "Ok", (140, 41), (16777215, 41))])
    content = L("QVBoxLayout", "verticalLayout", [errors, row], props=margins([], 50, 20, 50, 22, 10))
    return dialog("MinimumSpecificationsDialog", (557, 372), content, modal=False, title="Unable to Install",
                  frame_on_top=True)


def language_selection():
    intro = label("introLabel", "Choose the languages to install:", [("alignment", "set", "Qt::AlignCenter")],
                  body=True)
    grid = L("QGridLayout", "languageGrid", [], props=[("horizontalSpacing", "number", 30)])
    content = L("QVBoxLayout", "verticalLayout", [intro, grid, ("spacer", "Vertical", "Expanding"),
                                                  button_row("buttonLayout", [button("okButton", "Ok"),
                                                                              button("cancelButton", "Cancel")])],
                props=margins([], 60, 16, 60, 22, 10))
    return dialog("LanguageSelectionDialog", (557, 372), content, title="Install Languages")


# ---- main window and screens (their classes fill them in) ----

def main_window():
    # The window puts its menu bar into this layout.
    menu = W("QWidget", "menuWidget", (250, 48, 330, 34), layout=L("QHBoxLayout", "menuLayout", [],
                                                                   props=margins([], 0, 0, 0, 0, 0)))

    def mute(name):
        return W("QCheckBox", name, props=[("text", "string", "Sound"), ("checked", "bool", "true")])

    def tray_button(name):
        return W("QZPushButton", name, props=[("minimumSize", "size", (26, 26)), ("maximumSize", "size", (26, 26)),
                                              ("text", "notr", "")])
    left = W("QWidget", "leftButtonTray", (24, 22, 150, 30), layout=L("QHBoxLayout", "leftTrayLayout", [
        tray_button("osxExitButton"), tray_button("osxMinButton"), mute("osxMuteCheckBox")],
        props=margins([], 0, 0, 0, 0, 6)))
    right = W("QWidget", "rightButtonTray", (670, 22, 126, 30), layout=L("QHBoxLayout", "rightTrayLayout", [
        ("spacer", "Horizontal", "Expanding"), tray_button("winMinButton"), tray_button("winExitButton")],
        props=margins([], 0, 0, 0, 0, 6)))
    content = W("QWidget", "mainWindowContentWidget", (0, 0, 820, 620), children=[
        W("QLabel", "frameLogoImage", (220, 86, 380, 130), props=[("text", "notr", ""),
                                                                   ("skipHidingLogo", "bool", "false")]),
        W("QWidget", "screenHolderWidget", (30, 100, 760, 490)),
        menu, left, right,
        W("QCheckBox", "winMuteCheckBox", (30, 575, 100, 24), props=[("text", "string", "Sound"),
                                                                   ("checked", "bool", "true")])])
    central = W("QWidget", "centralwidget", children=[content])
    return W("QMainWindow", "MainWindowClass", (0, 0, 820, 620), props=[
        ("sizePolicy", "policy", ("Fixed", "Fixed")), ("windowTitle", "notr", "MainWindow"),
        ("styleSheet", "notr", MAIN)], children=[central])


def screen(name, children):
    return W("QWidget", name + "Class", (0, 0, 760, 490), props=[
        ("sizePolicy", "policy", ("Fixed", "Fixed")), ("styleSheet", "notr", SCREEN)], children=children)


def big_button(name, text, geometry, glow=None):
    props = [("text", "string", text)]
    if glow:
        props += [("glowColor", "notr", glow), ("glowOpacity", "double", "1.0"), ("glowBrightness", "double", "2.5"),
                  ("glowRadius", "number", 8), ("depression", "number", 2),
                  ("textImagePath", "notr", ":images/caption_gold")]
    return W("QZPushButton", name, geometry, props=props)


def button_column(buttons):
    """The welcome screens' buttons, one under the other in the panel; a
    hidden button leaves no gap."""
    items = [("spacer", "Vertical", "Expanding")] + buttons + [("spacer", "Vertical", "Expanding")]
    return W("QWidget", "panel", (150, 170, 460, 270),
             layout=L("QVBoxLayout", "buttonLayout", items, props=margins([], 110, 10, 110, 10, 6)))


def column_button(name, text, glow=None):
    w = big_button(name, text, None, glow)
    w["props"] += [("minimumSize", "size", (240, 64)), ("maximumSize", "size", (240, 64))]
    return w


def install_screen():
    return screen("InstallScreen", [
        W("QLabel", "welcomeLabel", (150, 126, 460, 36), props=[("text", "string", "Welcome"),
                                                                 ("alignment", "set", "Qt::AlignCenter")]),
        button_column([column_button("installButton", "Install", glow="orange"),
                       column_button("manualButton", "Manual"), column_button("exitButton", "Exit")])])


def reinstall_screen():
    return screen("ReinstallScreen", [
        W("QLabel", "welcomeLabel", (150, 126, 460, 36), props=[("text", "string", "Welcome back"),
                                                                 ("alignment", "set", "Qt::AlignCenter")]),
        button_column([column_button("playButton", "Play", glow="red"), column_button("installButton", "Install"),
                       column_button("manualButton", "Manual"), column_button("exitButton", "Exit")])])


def options_screen():
    eula = W("QWidget", "frontEulaWidget", (20, 0, 720, 270), props=[("panel", "bool", "true")],
             layout=L("QVBoxLayout", "eulaLayout", [W("QZWebView", "eulaBrowser", props=[
                 ("contextMenuPolicy", "enum", "Qt::NoContextMenu")])], props=margins([], 10, 10, 10, 10)))
    agree = big_button("acceptEulaButton", "Agree", (500, 380, 240, 64), glow="orange")
    agree["props"].append(("enabled", "bool", "false"))
    return screen("OptionsScreen", [
        eula,
        W("QLabel", "agreeLabel", (20, 274, 720, 24), props=[
            ("text", "string", "You must scroll to the end of the agreement to continue."),
            ("alignment", "set", "Qt::AlignCenter"), ("bodyText", "bool", "true")]),
        label("installLocationCaption", "Install Folder", [("geometry", "rect", (20, 304, 150, 28))]),
        W("QLineEdit", "installLocationLineEdit", (170, 304, 400, 28), props=[("readOnly", "bool", "true")]),
        W("QZPushButton", "changeFolderButton", (580, 298, 160, 40), props=[("text", "string", "Change")]),
        label("installLanguagesCaption", "Languages", [("geometry", "rect", (20, 342, 150, 28))]),
        W("QLineEdit", "installLanguagesLineEdit", (170, 342, 400, 28), props=[("readOnly", "bool", "true")]),
        W("QZPushButton", "changeLanguagesButton", (580, 336, 160, 40), props=[("text", "string", "Languages")]),
        W("QLabel", "spaceRequiredLabel", (20, 398, 440, 28), props=[("text", "notr", ""), ("bodyText", "bool", "true")]),
        agree])


def progress_screen():
    # The stage display: captions over the bar, the bar with the arrows where
    # the later stages begin, the status line and percentage under it; the
    # Play button beside it.
    stages = []
    for n, x in ((1, 20), (2, 174), (3, 328)):
        stages.append(W("QWidget", "stage%dWidget" % n, (x, 0, 152, 40), layout=L(
            "QVBoxLayout", "stage%dLayout" % n, [label("stage%dLabel" % n, "", translatable=False),
                                                 label("stage%dInfoLabel" % n, "", body=True, translatable=False)],
            props=margins([], 0, 0, 0, 0, 0))))
    bar = W("QFrame", "progressBarFrame", (0, 304, 490, 112), props=[("frameShape", "enum", "QFrame::NoFrame")],
            children=[W("QWidget", "progressBarWidget", (0, 0, 490, 112), children=stages + [
                W("QLabel", "updatingProgressBarArt", (20, 44, 460, 26), props=[("text", "notr", "")]),
                W("PulsingProgressBar", "progressBar", (20, 44, 460, 26), props=[
                    ("minimum", "number", 0), ("maximum", "number", 1000), ("value", "number", 0),
                    ("textVisible", "bool", "false")]),
                # The arrows span the bar; a margin moves each to where its stage begins.
                W("QLabel", "stage2Arrow", (13, 70, 474, 12), props=[
                    ("pixmap", "pixmap", ":images/arrow_down.png"), ("alignment", "set", "Qt::AlignLeft|Qt::AlignTop")]),
                W("QLabel", "stage3Arrow", (13, 70, 474, 12), props=[
                    ("pixmap", "pixmap", ":images/arrow_down.png"), ("alignment", "set", "Qt::AlignLeft|Qt::AlignTop")]),
                W("QLabel", "completionPercentageText", (400, 82, 80, 26), props=[
                    ("text", "notr", ""), ("alignment", "set", "Qt::AlignRight|Qt::AlignVCenter")]),
                W("QLabel", "statusText", (20, 82, 380, 26), props=[
                    ("text", "notr", ""), ("textFormat", "enum", "Qt::RichText"), ("bodyText", "bool", "true"),
                    ("spanStyle", "notr", 'style="color:#FFDE00;"')])])])
    # Picture behind, picture in front and caption share the one cell of the
    # slideshow's layout: they lie on top of each other, over the whole
    # panel, so the page behind does not show beside the picture.
    slideshow_cell = W("QWidget", "slideshowLayout", (0, 0, 720, 300), layout=L("QGridLayout", "slideshowGrid", [
        (W("QTransparentLabel", "slideshowBack", props=[("text", "notr", ""), ("alignment", "set", "Qt::AlignCenter")]),
         0, 0),
        (W("QTransparentLabel", "slideshowFront", props=[("text", "notr", ""), ("alignment", "set", "Qt::AlignCenter")]),
         0, 0),
        (W("QTransparentLabel", "slideshowLabel", props=[
            ("text", "notr", ""), ("alignment", "set", "Qt::AlignHCenter|Qt::AlignBottom"),
            ("margin", "number", 14), ("shadowOpacity", "double", "0.8"), ("shadowColor", "notr", "black"),
            ("shadowDarkness", "double", "8.0"), ("shadowRadius", "number", 10), ("wordWrap", "bool", "true")]), 0, 0)],
        props=margins([], 60, 0, 60, 0)))
    slideshow = W("QWidget", "slideshowWidget", (20, 0, 720, 300), props=[("panel", "bool", "true")],
                  children=[slideshow_cell])
    play = big_button("playButton", "Play", (500, 328, 240, 64), glow="red")
    play["props"].append(("enabled", "bool", "false"))
    return screen("ProgressScreen", [
        W("QWidget", "panel", (20, 0, 720, 300)),
        W("QZWebView", "webView", (30, 10, 700, 280), props=[("contextMenuPolicy", "enum", "Qt::NoContextMenu")]),
        slideshow,
        W("QZPushButton", "prevSlideButton", (30, 126, 36, 48), props=[("text", "notr", "")]),
        W("QZPushButton", "nextSlideButton", (694, 126, 36, 48), props=[("text", "notr", "")]),
        bar,
        play])


def main():
    write_form(FORMS, "Prompt", prompt())
    write_form(FORMS, "DownloaderPreferenceDialog", downloader_preferences())
    write_form(FORMS, "RelaunchDialog", relaunch())
    write_form(FORMS, "ConnectionInfoDialog", connection_info())
    write_form(FORMS, "MinimumSpecificationsDialog", minimum_specifications(), "MinimumRequirementsDialog")
    write_form(EXTERNAL, "LanguageSelectionDialog", language_selection())
    write_form(FORMS, "MainWindow", main_window())
    write_form(FORMS, "InstallScreen", install_screen())
    write_form(FORMS, "ReinstallScreen", reinstall_screen())
    write_form(FORMS, "OptionsScreen", options_screen())
    write_form(FORMS, "ProgressScreen", progress_screen())


if __name__ == "__main__":
    main()
