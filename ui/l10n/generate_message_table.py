#!/usr/bin/env python3
"""Turns the message table (messages.jsonl) into the C++ source of kL10nMessages.

Usage: generate_message_table.py <messages.jsonl> <output.cpp>

Each line of the input is one message: its key, its kind ("twoWay", "constant",
"withArguments" or "plural"), the names of the arguments its builder reads, the English
text ("enOne" holds the English singular of a plural), the Chinese text, optionally the
shared group (the first key of the group) and "ours" for texts we wrote ourselves.
A "{name}" inside a text marks where the argument is inserted.

The script refuses (exit status 1, nothing written) a table with duplicate keys, an
unknown kind or argument name, a placeholder in a message without arguments, English and
Chinese placeholder sets that differ, an empty text, or group members that differ.
Standard library only.
"""

import json
import os
import re
import sys
import tempfile

# The argument vocabulary: every name a builder may read, and the converter it gets.
TEXT_ARGUMENTS = (
    "accountName", "appName", "code", "deviceName", "deviceState", "draftText", "elapsedTime",
    "errorDetail", "errorHint", "failure", "finishShortcut", "folder", "inviteCode", "meetingShortcut", "methodNames", "modeTitle",
    "name", "operationName", "path", "phoneNumber", "privacyURL", "processIds", "recordedAt", "rejectionReason",
    "resumeShortcut", "sceneName", "shortcut", "shortcutLabels", "statusCode", "stopped", "style",
    "telemetryState", "templateName", "termsURL", "time", "version", "voiceShortcut",
)
NUMBER_ARGUMENTS = (
    "activeTermCount", "actualBytes", "count", "durationMinutes", "limit", "maximumBytes",
    "minimumSeconds", "recordCount", "remainingSeconds", "revisionNumber", "segmentCount",
    "skippedCount", "speakerCount", "termCount", "termLimit", "total", "updateCount", "wordCount",
)
PLURAL_ARGUMENT = "count"
KINDS = ("twoWay", "constant", "withArguments", "plural")
FIELDS = {"key", "kind", "args", "en", "enOne", "zh", "group", "ours"}
KEY_PATTERN = re.compile(r"^[a-z][A-Za-z0-9]*$")
PLACEHOLDER = re.compile(r"\{([A-Za-z][A-Za-z0-9]*)\}")


class TableError(Exception):
    pass


def split_template(text, where):
    """Splits a text into (literal, None) and (None, argument) pieces."""
    pieces = []
    pos = 0
    for match in PLACEHOLDER.finditer(text):
        if match.start() > pos:
            pieces.append((text[pos:match.start()], None))
        pieces.append((None, match.group(1)))
        pos = match.end()
    if pos < len(text):
        pieces.append((text[pos:], None))
    for literal, _ in pieces:
        if literal is not None and ("{" in literal or "}" in literal):
            raise TableError(f"{where}: stray brace in {text!r}")
    return pieces


def placeholders(pieces):
    return {arg for _, arg in pieces if arg is not None}


def read_records(path):
    records = []
    seen = set()
    with open(path, encoding="utf-8") as stream:
        for number, line in enumerate(stream, 1):
            if not line.strip():
                continue
            where = f"{path}:{number}"
            try:
                record = json.loads(line)
            except json.JSONDecodeError as error:
                raise TableError(f"{where}: {error}") from None
            if not isinstance(record, dict):
                raise TableError(f"{where}: a record must be an object")
            unknown = set(record) - FIELDS
            if unknown:
                raise TableError(f"{where}: unknown fields {sorted(unknown)}")
            key = record.get("key")
            if not isinstance(key, str) or not KEY_PATTERN.match(key):
                raise TableError(f"{where}: bad key {key!r}")
            if key in seen:
                raise TableError(f"{where}: duplicate key {key}")
            seen.add(key)
            record["where"] = f"{where} ({key})"
            records.append(record)
    if not records:
        raise TableError(f"{path}: no messages")
    return records


def check_record(record):
    where = record["where"]
    kind = record.get("kind")
    if kind not in KINDS:
        raise TableError(f"{where}: unknown kind {kind!r}")
    args = record.get("args")
    if not isinstance(args, list) or not all(isinstance(a, str) for a in args):
        raise TableError(f"{where}: args must be a list of names")
    if len(set(args)) != len(args):
        raise TableError(f"{where}: an argument is named twice")
    for name in args:
        if name not in TEXT_ARGUMENTS and name not in NUMBER_ARGUMENTS:
            raise TableError(f"{where}: unknown argument name {name!r}")
    forms = {"en": record.get("en"), "zh": record.get("zh")}
    if kind == "plural":
        forms["enOne"] = record.get("enOne")
    elif "enOne" in record:
        raise TableError(f"{where}: only a plural has enOne")
    parsed = {}
    for field, text in forms.items():
        if not isinstance(text, str) or text == "":
            raise TableError(f"{where}: {field} must be a non-empty text")
        parsed[field] = split_template(text, where)
        for name in placeholders(parsed[field]):
            if name not in args:
                if name in TEXT_ARGUMENTS or name in NUMBER_ARGUMENTS:
                    raise TableError(f"{where}: placeholder {{{name}}} in {field} is not among its arguments")
                raise TableError(f"{where}: unknown argument name {name!r} in {field}")
    sets = {field: placeholders(pieces) for field, pieces in parsed.items()}
    if len({frozenset(s) for s in sets.values()}) != 1:
        raise TableError(f"{where}: English and Chinese placeholder sets differ: {sets}")
    used = sets["en"]
    if kind in ("twoWay", "constant"):
        if args or used:
            raise TableError(f"{where}: a message without arguments has a placeholder or argument")
        if kind == "constant" and record["en"] != record["zh"]:
            raise TableError(f"{where}: a constant has one text for both languages")
    elif kind == "withArguments":
        if not args:
            raise TableError(f"{where}: a message with arguments names none")
        if used != set(args):
            raise TableError(f"{where}: arguments {args} but placeholders {sorted(used)}")
    else:
        if PLURAL_ARGUMENT not in args:
            raise TableError(f"{where}: a plural reads the number argument {PLURAL_ARGUMENT!r}")
    group = record.get("group")
    if group is not None and not isinstance(group, str):
        raise TableError(f"{where}: group must be a key")
    if "ours" in record and record["ours"] is not True:
        raise TableError(f"{where}: ours is true or absent")
    record["parsed"] = parsed


def check_groups(records):
    by_key = {r["key"]: r for r in records}
    groups = {}
    for record in records:
        if "group" in record:
            groups.setdefault(record["group"], []).append(record)
    for leader, members in groups.items():
        if leader not in by_key or by_key[leader].get("group") != leader:
            raise TableError(f"group {leader}: its first key must belong to it")
        if len(members) < 2:
            raise TableError(f"group {leader}: a group has at least two keys")
        first = members[0]
        for other in members[1:]:
            for field in ("kind", "args", "en", "enOne", "zh"):
                if first.get(field) != other.get(field):
                    raise TableError(f"group {leader}: {other['key']} differs in {field}")
    return groups


def cxx_literal(text):
    """A u"" literal; non-ASCII characters as universal character names."""
    out = []
    for ch in text:
        code = ord(ch)
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        elif ch == "\t":
            out.append("\\t")
        elif 0x20 <= code < 0x7F:
            out.append(ch)
        elif code < 0x20 or code == 0x7F:
            raise TableError(f"control character U+{code:04X} in {text!r}")
        elif code <= 0xFFFF:
            out.append(f"\\u{code:04X}")
        else:
            out.append(f"\\U{code:08X}")
    return 'u"' + "".join(out) + '"sv'


def generate(records):
    argument_names = sorted(TEXT_ARGUMENTS + NUMBER_ARGUMENTS)
    argument_index = {name: i for i, name in enumerate(argument_names)}
    records = sorted(records, key=lambda r: r["key"].encode("utf-16-be"))

    pieces = []
    builder_args = []
    builders = []
    builder_of_group = {}
    entries = []

    def emit_form(parsed):
        first = len(pieces)
        for literal, arg in parsed:
            pieces.append((literal, arg))
        return first, len(parsed)

    for record in records:
        group = record.get("group")
        if group is not None and group in builder_of_group:
            entries.append((record["key"], builder_of_group[group]))
            continue
        first_arg = len(builder_args)
        builder_args.extend(argument_index[a] for a in record["args"])
        parsed = record["parsed"]
        english = emit_form(parsed["en"])
        english_one = emit_form(parsed["enOne"]) if "enOne" in parsed else (0, 0)
        chinese = emit_form(parsed["zh"])
        builders.append((record["kind"], first_arg, len(record["args"]), english, english_one, chinese))
        index = len(builders) - 1
        if group is not None:
            builder_of_group[group] = index
        entries.append((record["key"], index))

    lines = [
        "// Generated by ui/l10n/generate_message_table.py from ui/l10n/messages.jsonl. Do not edit.",
        "// clang-format off",
        '#include "ui/kit/l10n/message_table.h"',
        "",
        "#include <array>",
        "",
        "namespace orvane {",
        "namespace {",
        "",
        "using namespace std::string_view_literals;",
        "",
        f"constexpr std::array<MessageArgument, {len(argument_names)}> kArguments{{{{",
    ]
    for name in argument_names:
        kind = "text" if name in TEXT_ARGUMENTS else "number"
        lines.append(f"    {{{cxx_literal(name)}, MessageArgumentType::{kind}}},")
    lines.append("}};")
    lines.append("")
    lines.append(f"constexpr std::array<std::uint16_t, {max(len(builder_args), 1)}> kBuilderArguments{{{{")
    lines.append("    " + ", ".join(str(i) for i in builder_args) if builder_args else "    0")
    lines.append("}};")
    lines.append("")
    lines.append(f"constexpr std::array<MessagePiece, {len(pieces)}> kPieces{{{{")
    for literal, arg in pieces:
        if arg is None:
            lines.append(f"    {{{cxx_literal(literal)}, kLiteralPiece}},")
        else:
            lines.append(f"    {{{{}}, {argument_index[arg]}}},  // {{{arg}}}")
    lines.append("}};")
    lines.append("")
    lines.append(f"constexpr std::array<MessageBuilder, {len(builders)}> kBuilders{{{{")
    for kind, first_arg, arg_count, en, en_one, zh in builders:
        lines.append(
            f"    {{MessageKind::{kind}, {first_arg}, {arg_count}, "
            f"{{{en[0]}, {en[1]}}}, {{{en_one[0]}, {en_one[1]}}}, {{{zh[0]}, {zh[1]}}}}},")
    lines.append("}};")
    lines.append("")
    lines.append(f"constexpr std::array<MessageEntry, {len(entries)}> kEntries{{{{")
    for key, builder in entries:
        lines.append(f"    {{{cxx_literal(key)}, {builder}}},")
    lines.append("}};")
    lines.append("")
    lines.append("}  // namespace")
    lines.append("")
    lines.append("constinit const L10nMessageTable kL10nMessages{kArguments, kBuilderArguments, kPieces, kBuilders, kEntries};")
    lines.append("")
    lines.append("}  // namespace orvane")
    lines.append("")
    return "\n".join(lines)


def write_atomically(path, text):
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    if os.path.exists(path):
        with open(path, encoding="utf-8") as stream:
            if stream.read() == text:
                return  # unchanged: keep the timestamp so nothing recompiles
    fd, temporary = tempfile.mkstemp(dir=folder, prefix=".message_table.")
    try:
        with os.fdopen(fd, "w", encoding="utf-8") as stream:
            stream.write(text)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    try:
        records = read_records(argv[1])
        for record in records:
            check_record(record)
        groups = check_groups(records)
        source = generate(records)
    except (OSError, TableError) as error:
        print(f"message table: {error}", file=sys.stderr)
        return 1
    write_atomically(argv[2], source)
    ours = sum(1 for r in records if r.get("ours"))
    print(f"message table: {len(records)} keys, {len(groups)} shared groups, {ours} texts of our own")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
