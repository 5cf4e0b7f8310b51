# SPDX-License-Identifier: GPL-3.0-or-later
"""Subsets of the game's Noto faces for the page, as WOFF2, with the @font-face rules that name them.

Each face keeps only the characters the game's texts use in its script and languages (read from the
sources: string tables, element names, scenes, the page's own texts), so the page sets text in the
same fonts as the window on any device. Made from the Debian font packages at build time with
fonttools (pyftsubset) and woff2 (woff2_compress).

Usage: make_fonts.py SOURCE_ROOT OUT_DIR
"""
import glob
import os
import re
import subprocess
import sys
import tempfile

NOTO = '/usr/share/fonts/truetype/noto'
CJK = '/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc'
# (family, file stem, font file, index in the collection)
FACES = [
    ('Noto Sans', 'noto-sans', f'{NOTO}/NotoSans-Bold.ttf', 0),
    ('Noto Sans Arabic', 'noto-sans-arabic', f'{NOTO}/NotoSansArabic-Bold.ttf', 0),
    ('Noto Sans CJK JP', 'noto-sans-cjk-jp', CJK, 0),
    ('Noto Sans CJK KR', 'noto-sans-cjk-kr', CJK, 1),
    ('Noto Sans CJK SC', 'noto-sans-cjk-sc', CJK, 2),
    ('Noto Sans CJK TC', 'noto-sans-cjk-tc', CJK, 3),
]
# A line naming a language starts that language's texts (tables are written one language at a time).
LANGUAGE = re.compile(r'(chinese_?simplified|chinese_?traditional|japanese|korean|english|french|spanish|'
                      r'portuguese|german|italian|indonesian|russian|arabic)', re.IGNORECASE)
CJK_OF = {'chinesesimplified': 'Noto Sans CJK SC', 'chinese_simplified': 'Noto Sans CJK SC',
          'chinesetraditional': 'Noto Sans CJK TC', 'chinese_traditional': 'Noto Sans CJK TC',
          'japanese': 'Noto Sans CJK JP', 'korean': 'Noto Sans CJK KR'}


def is_han(c):
    o = ord(c)
    return 0x3400 <= o <= 0x4DBF or 0x4E00 <= o <= 0x9FFF or 0xF900 <= o <= 0xFAFF


def is_kana(c):
    return 0x3040 <= ord(c) <= 0x30FF or 0x31F0 <= ord(c) <= 0x31FF


def is_hangul(c):
    o = ord(c)
    return 0xAC00 <= o <= 0xD7AF or 0x1100 <= o <= 0x11FF or 0x3130 <= o <= 0x318F


def is_cjk_mark(c):  # CJK punctuation and full-width forms
    o = ord(c)
    return 0x3000 <= o <= 0x303F or 0xFF00 <= o <= 0xFFEF or c == '・'


def is_arabic(c):
    o = ord(c)
    return 0x0600 <= o <= 0x06FF or 0x0750 <= o <= 0x077F or 0xFB50 <= o <= 0xFDFF or 0xFE70 <= o <= 0xFEFF


def collect(root):
    files = sorted(glob.glob(f'{root}/src/**/*.cpp', recursive=True) + glob.glob(f'{root}/src/**/*.h', recursive=True) +
                   glob.glob(f'{root}/assets/scene/*.xml') + [f'{root}/web/page/page_texts.js'])
    sets = {family: set() for family, *_ in FACES}
    # Everything typed on a keyboard, and the digits of Arabic text.
    sets['Noto Sans'].update(chr(c) for c in range(0x20, 0x7F))
    sets['Noto Sans Arabic'].update(chr(c) for c in range(0x0660, 0x066A))
    for path in files:
        language = None
        with open(path, encoding='utf-8') as f:
            for line in f:
                m = LANGUAGE.findall(line)
                if m:
                    language = m[-1].lower() if len(m) == 1 or not any(c > '\x7f' for c in line) else m[0].lower()
                for c in line:
                    if c < '\x80':
                        continue
                    if is_arabic(c):
                        sets['Noto Sans Arabic'].add(c)
                    elif is_hangul(c):
                        sets['Noto Sans CJK KR'].add(c)
                    elif is_kana(c):
                        sets['Noto Sans CJK JP'].add(c)
                    elif is_han(c) or is_cjk_mark(c):
                        # Han in a text of no known CJK language goes to every Han face.
                        owner = CJK_OF.get(language)
                        for family in ([owner] if owner else ['Noto Sans CJK JP', 'Noto Sans CJK SC', 'Noto Sans CJK TC']):
                            sets[family].add(c)
                        if is_cjk_mark(c):
                            sets['Noto Sans CJK KR'].add(c)
                    else:
                        sets['Noto Sans'].add(c)
    return sets


def ranges(chars):
    codes = sorted(ord(c) for c in chars)
    out, start, prev = [], None, None
    for c in codes:
        if start is None:
            start = prev = c
        elif c == prev + 1:
            prev = c
        else:
            out.append((start, prev))
            start = prev = c
    if start is not None:
        out.append((start, prev))
    return ', '.join(f'U+{a:X}' if a == b else f'U+{a:X}-{b:X}' for a, b in out)


def main():
    root, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    sets = collect(root)
    css = ['/* The game\'s faces, subset to its texts (Noto fonts, SIL Open Font License 1.1). */']
    with tempfile.TemporaryDirectory() as work:
        for family, stem, font, index in FACES:
            chars = sets[family]
            text = os.path.join(work, stem + '.txt')
            with open(text, 'w', encoding='utf-8') as f:
                f.write(''.join(sorted(chars)))
            ttf = os.path.join(work, stem + '.ttf')
            unicodes = ['--unicodes=U+FB50-FDFF,U+FE70-FEFF'] if family == 'Noto Sans Arabic' else []
            subprocess.run(['pyftsubset', font, f'--font-number={index}', f'--text-file={text}', *unicodes,
                            f'--output-file={ttf}', '--layout-features=*', '--no-hinting', '--desubroutinize',
                            '--name-IDs=*', '--name-languages=*', '--notdef-outline'], check=True)
            subprocess.run(['woff2_compress', ttf], check=True, stdout=subprocess.DEVNULL)
            os.replace(os.path.join(work, stem + '.woff2'), f'{out}/{stem}.woff2')
            if family == 'Noto Sans Arabic':
                chars = chars | {chr(c) for c in list(range(0xFB50, 0xFE00)) + list(range(0xFE70, 0xFF00))}
            css.append(f'@font-face {{ font-family: "{family}"; src: url("{stem}.woff2") format("woff2"); '
                       f'font-weight: 700 800; font-style: normal; font-display: block; unicode-range: {ranges(chars)}; }}')
    with open(f'{out}/fonts.css', 'w', encoding='utf-8') as f:
        f.write('\n'.join(css) + '\n')


if __name__ == '__main__':
    main()
