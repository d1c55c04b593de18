"""Reading C++ sources as text for the repository's checks: comments and literals blanked,
braces matched, template arguments skipped."""
import os
import re


def _digit_separator(text, i):
    """Whether the quote at i separates digits (1'000) rather than opening a character literal,
    which may carry an encoding prefix (u',', U'x', L'x', u8'x')."""
    if i == 0 or not text[i - 1].isalnum():
        return False
    m = re.search(r"(?:u8|u|U|L)$", text[max(0, i - 2):i])
    if m:
        start = i - len(m.group(0))
        if start == 0 or not (text[start - 1].isalnum() or text[start - 1] == "_"):
            return False
    return True


def mask(text):
    """The text with comments, string and character literals blanked (lengths and lines kept)."""
    out = list(text)
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            for k in range(i, j):
                out[k] = " "
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            for k in range(i, j):
                if out[k] != "\n":
                    out[k] = " "
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(]*)\(', text[i:])
            if not m:
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            j = n if end < 0 else end + len(m.group(1)) + 2
            for k in range(i + 1, j):
                if out[k] != "\n":
                    out[k] = " "
            i = j
        elif c == '"' or (c == "'" and not _digit_separator(text, i)):
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            for k in range(i + 1, min(j, n)):
                out[k] = " "
            i = j + 1
        else:
            i += 1
    return "".join(out)


def match_close(masked, start, open_ch="{", close_ch="}"):
    depth = 0
    for k in range(start, len(masked)):
        ch = masked[k]
        if ch == open_ch:
            depth += 1
        elif ch == close_ch:
            depth -= 1
            if depth == 0:
                return k
    return len(masked) - 1


def skip_template_args(masked, start):
    """Index just past the '>' that closes the '<' at start."""
    depth = 0
    k = start
    while k < len(masked):
        ch = masked[k]
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
            if depth == 0:
                return k + 1
        elif ch in ";{}":
            return k
        k += 1
    return k


def source_files(folder):
    for dirpath, _dirs, files in os.walk(folder):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                yield os.path.join(dirpath, name)
