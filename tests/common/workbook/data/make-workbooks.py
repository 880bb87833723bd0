#!/usr/bin/env python3
"""Makes the test workbooks of this folder with LibreOffice, an independent writer of .xls files,
and one with python3-xlwt.

Each workbook is written here as a flat OpenDocument spreadsheet (.fods) and converted by
LibreOffice Calc, which recalculates its formulas on loading, into an Excel 97-2003 workbook
(.xls, BIFF8) and its Office Open XML twin (.xlsx):

    soffice --headless --convert-to xls:"MS Excel 97" NAME.fods
    soffice --headless --convert-to xlsx NAME.fods

LibreOffice writes every cell format as a format of its own; the built-in formats that Excel and
xlwt refer to by number alone (dates and times among them), booleans and error values as
constants come from xlwt (builtin.xls).

Run by hand after changing a workbook (Debian: apt-get install libreoffice-calc-nogui); the
results are committed, so the tests do not need LibreOffice.

    tests/common/workbook/data/make-workbooks.py
"""

import os
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape, quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))

HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
"""

# Number formats: (name, ODF data style). The names are the cell styles' data styles below.
DATA_STYLES = """<office:styles>
 <number:date-style style:name="iso-date"><number:year number:style="long"/><number:text>-</number:text>
  <number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
 <number:date-style style:name="german-date"><number:day number:style="long"/><number:text>.</number:text>
  <number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/></number:date-style>
 <number:date-style style:name="us-date"><number:month number:style="long"/><number:text>/</number:text>
  <number:day number:style="long"/><number:text>/</number:text><number:year/></number:date-style>
 <number:date-style style:name="date-time"><number:year number:style="long"/><number:text>-</number:text>
  <number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/>
  <number:text> </number:text><number:hours number:style="long"/><number:text>:</number:text>
  <number:minutes number:style="long"/></number:date-style>
 <number:date-style style:name="day-month-name"><number:day/><number:text>-</number:text>
  <number:month number:textual="true"/><number:text>-</number:text><number:year/></number:date-style>
 <number:date-style style:name="weekday"><number:text>Tag </number:text><number:day/><number:text> </number:text>
  <number:day-of-week number:style="long"/></number:date-style>
 <number:time-style style:name="time"><number:hours number:style="long"/><number:text>:</number:text>
  <number:minutes number:style="long"/><number:text>:</number:text><number:seconds number:style="long"/></number:time-style>
 <number:time-style style:name="hours-minutes"><number:hours number:style="long"/><number:text>:</number:text>
  <number:minutes number:style="long"/></number:time-style>
 <number:time-style style:name="elapsed" number:truncate-on-overflow="false"><number:hours/><number:text>:</number:text>
  <number:minutes number:style="long"/><number:text>:</number:text><number:seconds number:style="long"/></number:time-style>
 <number:number-style style:name="two-places"><number:number number:decimal-places="2" number:min-integer-digits="1"/></number:number-style>
 <number:number-style style:name="pieces"><number:number number:decimal-places="0" number:min-integer-digits="1"/>
  <number:text> Stück</number:text></number:number-style>
 <number:percentage-style style:name="percent"><number:number number:decimal-places="1" number:min-integer-digits="1"/>
  <number:text>%</number:text></number:percentage-style>
 <number:text-style style:name="text"><number:text-content/></number:text-style>
</office:styles>
<office:automatic-styles>
 <style:style style:name="bold" style:family="table-cell"><style:text-properties fo:font-weight="bold"/></style:style>
 <style:style style:name="bold-date" style:family="table-cell" style:data-style-name="iso-date">
  <style:text-properties fo:font-weight="bold"/></style:style>
 <style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
 <style:style style:name="hidden" style:family="table"><style:table-properties table:display="false"/></style:style>
"""
CELL_STYLES = ["iso-date", "german-date", "us-date", "date-time", "day-month-name", "weekday",
               "time", "hours-minutes", "elapsed", "two-places", "pieces", "percent", "text"]


def document(sheets, date1904=False):
    """The .fods text of sheets [(name, rows, hidden)]; a row is a list of cells (see cell())."""
    out = [HEAD, DATA_STYLES]
    for name in CELL_STYLES:
        out.append(' <style:style style:name="c-%s" style:family="table-cell" '
                   'style:data-style-name="%s"/>\n' % (name, name))
    out.append("</office:automatic-styles>\n<office:body><office:spreadsheet>\n")
    if date1904:
        out.append('<table:calculation-settings><table:null-date table:date-value="1904-01-01"/>'
                   '</table:calculation-settings>\n')
    for name, rows, hidden in sheets:
        style = ' table:style-name="hidden"' if hidden else ""
        out.append("<table:table table:name=%s%s>\n" % (quoteattr(name), style))
        for row in rows:
            if row is None:  # a blank row
                out.append("<table:table-row><table:table-cell/></table:table-row>\n")
                continue
            out.append("<table:table-row>" + "".join(cell(c) for c in row) + "</table:table-row>\n")
        out.append("</table:table>\n")
    out.append("</office:spreadsheet></office:body></office:document>\n")
    return "".join(out)


def cell(c):
    """A cell: None (empty), "covered" (part of a merged cell), a text, a number, a bool, or a
    dict with "text", "number", "date" (ISO), "time" (ISO duration), "formula" (OpenFormula
    after "of:="), "rich" (list of (text, bold)), "style" (a name of CELL_STYLES, or "bold" or
    "bold-date"), "span" (columns merged)."""
    if c is None:
        return "<table:table-cell/>"
    if c == "covered":
        return "<table:covered-table-cell/>"
    if isinstance(c, bool):
        c = {"bool": c}
    elif isinstance(c, (int, float)):
        c = {"number": c}
    elif isinstance(c, str):
        c = {"text": c}
    attrs = ""
    if "style" in c:
        style = c["style"]
        attrs += ' table:style-name="%s"' % (style if style.startswith("bold") else "c-" + style)
    if "span" in c:
        attrs += ' table:number-columns-spanned="%d" table:number-rows-spanned="1"' % c["span"]
    content = ""
    if "formula" in c:
        attrs += " table:formula=%s" % quoteattr("of:=" + c["formula"])
    elif "text" in c:
        attrs += ' office:value-type="string" office:string-value=%s' % quoteattr(c["text"])
        lines = c["text"].split("\n")
        content = "".join("<text:p>%s</text:p>" % escape(line) for line in lines)
    elif "rich" in c:
        attrs += ' office:value-type="string"'
        content = "<text:p>" + "".join(
            '<text:span text:style-name="T1">%s</text:span>' % escape(t) if bold else escape(t)
            for t, bold in c["rich"]) + "</text:p>"
    elif "number" in c:
        attrs += ' office:value-type="float" office:value="%s"' % repr(c["number"])
    elif "bool" in c:
        attrs += ' office:value-type="boolean" office:boolean-value="%s"' % str(c["bool"]).lower()
    elif "date" in c:
        attrs += ' office:value-type="date" office:date-value="%s"' % c["date"]
    elif "time" in c:
        attrs += ' office:value-type="time" office:time-value="%s"' % c["time"]
    return "<table:table-cell%s>%s</table:table-cell>" % (attrs, content)


def b(text):
    return {"text": text, "style": "bold"}


HEADERS = [b("Find"), b("Replace"), b("Level"), b("Color"), b("Weight")]

# Tarnwell's configuration workbook, its cells given by formulas of every kind of result.
FORMULAS = [("Konfig", [
    HEADERS,
    ["FORM", {"formula": '"FORM"&"ULA"'}, {"formula": "40+2"}, 3, 0],
    ["VALVE", "V-200", {"formula": "2*5"}, {"formula": "1+1"}, 0],
    ["CLEARED", "", 5, 3, 0],
    ["TRUTH", {"formula": "1=1"}, 7, 1, 0],
    ["FAIL", {"formula": "1/0"}, 7, 1, 0],
    ["NOTHING", {"formula": '""'}, 7, 1, 0],
    ["DAY", {"formula": "DATE(2024;5;14)", "style": "iso-date"}, 7, 1, 0],
    ["MISSING", {"formula": "NA()"}, 7, 1, 0],
], False)]

# The node texts of the drawing A.i01, two of them by formula.
NODETEXTS = [("Nodes", [
    ["filename", "nn=4", "nn=5", "nn=6"],
    ["A.i01", "R1", {"formula": "DATE(2024;5;14)"}, {"formula": '"K. "&"Formel"'}],
], False)]

LONG_LATIN1 = "".join("Größe %04d; " % i for i in range(900))          # 10,800 characters
LONG_WIDE = "".join("Maß € %04d; " % i for i in range(700))            # 8,400, two bytes each

CELLS = [
    ("Werte", [
        [b("Kind"), b("Value"), b("More")],
        ["whole numbers", 42, -7, 0, 536870911, 536870912, -536870912],
        ["hundredths", 0.01, 12.34, -0.5, 1e9, 1e20, 3.25],
        ["15 digits", 123456789012345, 1234567.89012345, 0.000123456789012345,
         -98765432109876.5, 3.14159265358979, 2.71828182845905e+100, -9.87654321098765e-300],
        ["texts", "O'Neil", "Größe Übermaß äöü ß", "€ 5, Ω", "'quoted'", "two\nlines", " blank "],
        ["empty text", "", {"text": "", "style": "bold"}],
        ["booleans", True, False],
        ["formulas", {"formula": "6*7"}, {"formula": '"a"&"b"'}, {"formula": "1<2"},
         {"formula": "2<1"}, {"formula": "1/0"}, {"formula": "NA()"}, {"formula": '""'},
         {"formula": "SQRT(-1)"}, {"formula": 'REPT("xy";5000)'}],
        ["formats", {"number": 3.14159, "style": "two-places"}, {"number": 12, "style": "pieces"},
         {"number": 0.125, "style": "percent"}, {"text": "0815", "style": "text"},
         {"number": 17, "style": "text"}],
        ["rich text", {"rich": [("plain ", False), ("bold", True), (" end", False)]}],
        ["merged", {"text": "over three", "span": 3}, "covered", "covered", "after"],
        ["styled blanks", {"style": "bold"}, {"style": "iso-date"}, {"style": "bold-date"}, None,
         {"style": "two-places"}],
        None,
        None,
        None,
        ["after blank rows", "last"],
    ], False),
    ("Daten", [
        [b("Format"), b("Value")],
        ["iso date", {"date": "2024-05-14", "style": "iso-date"}],
        ["german date", {"date": "2024-05-14", "style": "german-date"}],
        ["us date", {"date": "2024-05-14", "style": "us-date"}],
        ["day-month-name", {"date": "2024-05-14", "style": "day-month-name"}],
        ["weekday", {"date": "2024-05-14", "style": "weekday"}],
        ["date and time", {"date": "2024-05-14T15:30:00", "style": "date-time"}],
        ["time", {"time": "PT07H05M09S", "style": "time"}],
        ["hours and minutes", {"time": "PT15H30M00S", "style": "hours-minutes"}],
        ["elapsed", {"time": "PT36H00M00S", "style": "elapsed"}],
        ["before March 1900", {"date": "1900-02-28", "style": "iso-date"}],
        ["first day", {"date": "1900-01-01", "style": "iso-date"}],
        ["last day", {"date": "9999-12-31", "style": "iso-date"}],
        ["formula", {"formula": "DATE(2024;5;14)+TIME(15;30;5)", "style": "date-time"}],
        ["general", 45426],
    ], False),
    ("Leer", [], False),
    ("Verborgen", [["hidden sheet", 1]], True),
    ("Texte", [[LONG_LATIN1], [LONG_WIDE]] +
     [["Text %04d äöü" % i, "Wert %d €" % i] for i in range(300)], False),
]

DATES1904 = [("Mac", [
    [b("Format"), b("Value")],
    ["iso date", {"date": "2024-05-14", "style": "iso-date"}],
    ["time", {"time": "PT07H05M09S", "style": "time"}],
    ["date and time", {"date": "2024-05-14T15:30:00", "style": "date-time"}],
    ["formula", {"formula": "DATE(2024;5;14)", "style": "german-date"}],
    ["general", 45426],
], False)]

WORKBOOKS = {
    "formulas": (FORMULAS, False),
    "nodetexts": (NODETEXTS, False),
    "cells": (CELLS, False),
    "dates1904": (DATES1904, True),
}


def write_builtin(path):
    """Built-in number formats, which xlwt refers to by their number, and boolean and error
    constants, in the 1900 date system."""
    import datetime
    import xlwt
    wb = xlwt.Workbook()
    ws = wb.add_sheet("Eingebaut")
    day = datetime.datetime(2024, 5, 14, 15, 30, 5)
    # Format codes xlwt knows as built-in, with their numbers: 2, 14 to 22, 45 to 47, 49.
    for row, code in enumerate(["0.00", "M/D/YY", "D-MMM-YY", "D-MMM", "MMM-YY", "h:mm AM/PM",
                                "h:mm:ss AM/PM", "h:mm", "h:mm:ss", "M/D/YY h:mm", "mm:ss",
                                "[h]:mm:ss", "mm:ss.0", "@"]):
        ws.write(row, 0, code)
        ws.write(row, 1, day, xlwt.easyxf(num_format_str=code))
        ws.write(row, 2, datetime.time(7, 5, 9), xlwt.easyxf(num_format_str=code))
    ws.write(20, 0, True)
    ws.write(20, 1, False)
    # #NULL!, #DIV/0!, #VALUE!, #REF!, #NAME?, #NUM!, #N/A
    for column, code in enumerate([0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A]):
        ws.row(21).set_cell_error(column, code)
    wb.save(path)


def main():
    with tempfile.TemporaryDirectory() as work:
        profile = "file://" + os.path.join(work, "profile")
        for name, (sheets, date1904) in WORKBOOKS.items():
            source = os.path.join(work, name + ".fods")
            with open(source, "w", encoding="utf-8") as f:
                f.write(document(sheets, date1904))
            for target in ['xls:MS Excel 97', "xlsx"]:
                subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless",
                                "--convert-to", target, "--outdir", HERE, source],
                               check=True, stdout=subprocess.DEVNULL)
    write_builtin(os.path.join(HERE, "builtin.xls"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
