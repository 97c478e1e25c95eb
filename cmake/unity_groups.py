#!/usr/bin/env python3
"""Groups one target's sources for the unity build: prints "<source path> <group>" for every source that
joins a group; a source not printed compiles alone.

A unity build compiles the sources of a group as one translation unit, so the file-local names (anonymous
namespaces, file-scope statics) of two sources of a group must not meet, and nothing may leak from one source
into the next. The sources are taken in path order; a group ends before a source whose path hashes
to one of two in sixteen, at sixteen sources, or before a source whose file-local names meet one already in
the group. So a group depends only on its own sources: adding, removing or editing a source regroups only its
neighbours, and the other groups keep their ccache entries. A source with a file-scope `using namespace`, a
`#define` or an included .moc compiles alone. Arguments: the source root, then a file listing the target's
sources, one path relative to the root a line.
"""
import hashlib
import os
import re
import sys

DEFINITION = [
    re.compile(r'^(?:static\s+)?(?:inline\s+)?(?:constexpr|const)\s+[\w:<>,\s\*&]+?\s\*?&?(\w+)\s*'
               r'(?:\[[^\]]*\])?\s*(?:=|\{|;|\()'),
    re.compile(r'^(?:struct|class|enum class|enum|union)\s+(\w+)\s*(?:final\s*)?(?:\{|:|$)'),
    re.compile(r'^(?:static\s+)?(?:inline\s+)?[\w:<>,\s\*&]+?[\s\*&](\w+)\s*\([^;]*$'),
]
NOT_NAMES = {'if', 'for', 'while', 'switch', 'return', 'operator', 'main'}
LEAKS = re.compile(r'^(using namespace\s|#define\s|#include\s+"[^"]+\.moc")')
# every test source opens these itself, so meeting them again from the source before changes nothing
HARMLESS = re.compile(r'^using namespace (orvik|std::chrono_literals);')
# aliases at a file's namespace scope are as file-local as an anonymous namespace's names
ALIAS = re.compile(r'^(?:namespace|using)\s+(\w+)\s*=')
GROUP_LIMIT = 16


def local_names(path):
    """The file-local names a source defines, and whether it leaks into the next source."""
    names, leaks, anonymous = set(), False, []
    with open(path, encoding='utf-8', errors='replace') as f:
        for line in f:
            text = line.rstrip('\n')
            if LEAKS.match(text) and not HARMLESS.match(text):
                leaks = True
            if re.match(r'^namespace\s*\{', text):
                anonymous.append(True)
                continue
            if re.match(r'^namespace\s+[\w:]+\s*\{', text):
                anonymous.append(False)
                continue
            if re.match(r'^\}\s*//\s*namespace', text) and anonymous:
                anonymous.pop()
                continue
            if not text or text[0] in ' \t}#/':
                continue
            alias = ALIAS.match(text)
            if alias:
                names.add(alias.group(1))
                continue
            if not (any(anonymous) or text.startswith('static ')):
                continue
            for rule in DEFINITION:
                m = rule.match(text)
                if m and m.group(1) not in NOT_NAMES:
                    names.add(m.group(1))
                    break
    return names, leaks


def starts_group(path):
    return hashlib.md5(path.encode()).hexdigest()[0] in '01'


def main():
    root, listing = sys.argv[1], sys.argv[2]
    with open(listing, encoding='utf-8') as f:
        paths = sorted(line.strip() for line in f if line.strip())
    group, members, taken = None, 0, set()
    for path in paths:
        names, leaks = local_names(os.path.join(root, path))
        if leaks:
            continue
        if group is None or starts_group(path) or members == GROUP_LIMIT or names & taken:
            group, members, taken = re.sub(r'\W', '_', path), 0, set()
        print(path, group)
        members += 1
        taken |= names


if __name__ == '__main__':
    main()
