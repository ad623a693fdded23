#!/usr/bin/env python3
"""A strict reader of project files as the editor writes them, independent of the editor's own
decoder. Rejects anything outside the layout (stray separators, unquoted special characters,
line comments, duplicate keys, unknown escapes) and checks that every object identifier that
is referenced is defined once in the objects dictionary.

usage: strict_plist.py FILE   (exit 0 when accepted; prints the reason and exits 1 otherwise)
"""
import re
import sys

HEADER = "// !$*UTF8*$!\n"
BARE = re.compile(r"[A-Za-z0-9_$/:.]+|-?[0-9]+")
IDENT = re.compile(r"[0-9A-F]{24}\Z")
ESCAPES = set('"\\nrt') | set("abfv0'")


class Reject(Exception):
    pass


class Reader:
    def __init__(self, text):
        self.t = text
        self.i = 0

    def fail(self, what):
        line = self.t.count("\n", 0, self.i) + 1
        raise Reject(f"{what} at line {line}: {self.t[self.i:self.i + 40]!r}")

    def skip(self):
        while True:
            while self.i < len(self.t) and self.t[self.i] in " \t\n":
                self.i += 1
            if self.t.startswith("/*", self.i):
                end = self.t.find("*/", self.i + 2)
                if end < 0:
                    self.fail("unterminated comment")
                self.i = end + 2
                continue
            if self.t.startswith("//", self.i):
                self.fail("line comment")
            return

    def expect(self, ch):
        self.skip()
        if not self.t.startswith(ch, self.i):
            self.fail(f"expected {ch!r}")
        self.i += len(ch)

    def value(self):
        self.skip()
        if self.i >= len(self.t):
            self.fail("end of text")
        c = self.t[self.i]
        if c == "{":
            return self.dictionary()
        if c == "(":
            return self.array()
        if c == '"':
            return self.string()
        m = BARE.match(self.t, self.i)
        if not m:
            self.fail("not a value")
        self.i = m.end()
        if self.i < len(self.t) and self.t[self.i] not in " \t\n;,)=":
            self.fail("bad character after a bare token")
        return m.group(0)

    def string(self):
        self.i += 1
        out = []
        while True:
            if self.i >= len(self.t):
                self.fail("unterminated string")
            c = self.t[self.i]
            if c == "\n":
                self.fail("raw line break in a string")
            if c == '"':
                self.i += 1
                return "".join(out)
            if c == "\\":
                if self.i + 1 >= len(self.t) or self.t[self.i + 1] not in ESCAPES:
                    self.fail("unknown escape")
                out.append(self.t[self.i:self.i + 2])
                self.i += 2
                continue
            out.append(c)
            self.i += 1

    def dictionary(self):
        self.expect("{")
        d = {}
        while True:
            self.skip()
            if self.t.startswith("}", self.i):
                self.i += 1
                return d
            key = self.value()
            if not isinstance(key, str):
                self.fail("key is not a text")
            if key in d:
                self.fail(f"duplicate key {key}")
            self.expect("=")
            d[key] = self.value()
            self.expect(";")

    def array(self):
        self.expect("(")
        items = []
        while True:
            self.skip()
            if self.t.startswith(")", self.i):
                self.i += 1
                return items
            items.append(self.value())
            self.expect(",")


def references(value, out):
    if isinstance(value, dict):
        for k, v in value.items():
            if IDENT.match(k):
                out.append(k)
            references(v, out)
    elif isinstance(value, list):
        for v in value:
            references(v, out)
    elif IDENT.match(value):
        out.append(value)


def main():
    text = open(sys.argv[1], encoding="utf-8").read()
    if not text.startswith(HEADER):
        raise Reject("no header")
    r = Reader(text)
    r.i = len(HEADER)
    root = r.dictionary()
    if text[r.i:] != "\n":
        raise Reject("text after the root")
    objects = root.get("objects")
    if not isinstance(objects, dict) or not isinstance(root.get("rootObject"), str):
        raise Reject("no objects or root object")
    refs = []
    for obj in objects.values():
        if not isinstance(obj, dict) or "isa" not in obj:
            raise Reject("object without a kind")
        references(obj, refs)
    references(root["rootObject"], refs)
    missing = sorted(set(x for x in refs if x not in objects))
    if missing:
        raise Reject("undefined identifiers: " + ", ".join(missing))


if __name__ == "__main__":
    try:
        main()
    except Reject as e:
        print("rejected:", e)
        sys.exit(1)
