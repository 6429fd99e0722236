#!/usr/bin/python3
"""Builds the game's fonts in res/fonts from the fontsource packages on the npm registry.

Each package carries one family as WOFF2 files split by Unicode range. For every family this script
fetches the pinned package (npm pack, checked against a pinned SHA-256), converts the range files to
TrueType (woff2_decompress), merges the ranges into one font with its variation tables (fvar, avar,
gvar, HVAR, MVAR, STAT) intact and the ranges' kerning and mark positioning, and writes it with the
package's licence beside it. The Chinese font is cut down to the characters the game can show: CJK
punctuation, full-width forms, the four arrows ←↑→↓ (which the role fonts lack) and the 3755 most
common ideographs (level 1 of GB 2312), plus every character of the text files given with
--extra-chars (the Chinese text table, once it exists).

Run with Debian's Python (python3-fonttools) and woff2:
    tools/fonts/build_fonts.py [--extra-chars FILE ...] [--out res/fonts] [--cache DIR]
The output is the same byte for byte on every run with the same inputs.
"""

import argparse
import copy
import hashlib
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile

from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables import otTables as ot
from fontTools.varLib import builder as var_builder
from fontTools.varLib import varStore as var_store_lib
from fontTools.varLib.varStore import OnlineVarStoreBuilder
from fontTools import subset as ft_subset


class Family:
    def __init__(self, out, package, version, sha256, pattern, ranges, licence, rename=None):
        self.out = out                # file name under res/fonts
        self.package = package        # npm package name
        self.version = version
        self.sha256 = sha256          # of the package tarball as npm pack writes it
        self.pattern = pattern        # range file name with {r} for the range
        self.ranges = ranges          # the first range is the base: its layout tables are kept
        self.licence = licence        # licence file name under res/fonts
        self.rename = rename          # new family name, for fonts whose name is reserved


LATIN_CYRILLIC = ["latin", "latin-ext", "cyrillic", "cyrillic-ext", "vietnamese"]

FAMILIES = [
    Family("Exo2.ttf", "@fontsource-variable/exo-2", "5.3.0",
           "4c0c431c0e930217d1d4ba0ea65b588c11f671b987f3a4602d56f138c4783a98",
           "exo-2-{r}-wght-normal.woff2", LATIN_CYRILLIC, "Exo2-OFL.txt"),
    Family("Unbounded.ttf", "@fontsource-variable/unbounded", "5.3.0",
           "8f713c4450e71cfae1e722cf792c4b093ba8291c8a4c18f030090e3d37fa653d",
           "unbounded-{r}-wght-normal.woff2", LATIN_CYRILLIC, "Unbounded-OFL.txt"),
    Family("Tektur.ttf", "@fontsource-variable/tektur", "5.3.0",
           "c273ad21dfda2e0e802e235d52ec9bb236b0c94c96a41a33aaa403a4f9157221",
           "tektur-{r}-wght-normal.woff2", LATIN_CYRILLIC, "Tektur-OFL.txt"),
    # "Russo" is a Reserved Font Name under its licence, and a merged file is a modified version, so
    # the merged font carries a name of its own.
    Family("RussoOne.ttf", "@fontsource/russo-one", "5.3.0",
           "95d885699fb56aa9a737eb6dcdb60891746ddeaf27a81b73e1ffd82704510fd8",
           "russo-one-{r}-400-normal.woff2", ["latin", "latin-ext", "cyrillic"], "RussoOne-OFL.txt",
           rename="Quenlark Display Alt"),
]

CJK = Family("NotoSansSC-UI.ttf", "@fontsource-variable/noto-sans-sc", "5.3.2",
             "e678bc56cf30395c0977ff45269f59d8d1552cdedce7606c5af1362bd38af8d1",
             "noto-sans-sc-{r}-wght-normal.woff2", None, "NotoSansSC-OFL.txt")
CJK_RANGE_COUNT = 120  # the package numbers its ideograph ranges 0..119 (some numbers are absent)


def log(msg):
    print(msg, flush=True)


# ---- fetching and converting -------------------------------------------------------------------

def fetch(family, cache):
    """The package folder of family, fetched into cache unless a checked tarball is already there."""
    stem = family.package.lstrip("@").replace("/", "-") + "-" + family.version
    tarball = os.path.join(cache, stem + ".tgz")
    if not os.path.exists(tarball) or sha256(tarball) != family.sha256:
        log(f"fetch {family.package}@{family.version}")
        subprocess.run(["npm", "pack", "--silent", f"{family.package}@{family.version}"],
                       cwd=cache, check=True, stdout=subprocess.DEVNULL)
    digest = sha256(tarball)
    if digest != family.sha256:
        sys.exit(f"build_fonts: {tarball} has SHA-256 {digest}, expected {family.sha256}")
    folder = os.path.join(cache, stem)
    if not os.path.isdir(folder):
        with tarfile.open(tarball) as tar:
            for member in tar.getmembers():
                # Only plain files inside the package folder: a tarball cannot write elsewhere.
                name = os.path.normpath(member.name)
                if not member.isfile() or name.startswith("..") or os.path.isabs(name):
                    sys.exit(f"build_fonts: unexpected entry {member.name} in {tarball}")
            tar.extractall(folder)
    return os.path.join(folder, "package")


def sha256(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def to_ttf(woff2_path, work):
    """woff2_decompress writes <name>.ttf beside its input, so it works on a copy."""
    copy = os.path.join(work, os.path.basename(woff2_path))
    shutil.copyfile(woff2_path, copy)
    subprocess.run(["woff2_decompress", copy], check=True, stdout=subprocess.DEVNULL)
    return TTFont(copy[:-len(".woff2")] + ".ttf")


# ---- merging -----------------------------------------------------------------------------------

def region_supports(font, store):
    """The support (axis -> start, peak, end) of every region of a variation store."""
    axis_tags = [a.axisTag for a in font["fvar"].axes]
    regions = []
    for region in store.VarRegionList.Region:
        support = {}
        for tag, axis in zip(axis_tags, region.VarRegionAxis):
            if axis.PeakCoord != 0:
                support[tag] = (axis.StartCoord, axis.PeakCoord, axis.EndCoord)
        regions.append(support)
    return regions


def store_entry(store, regions, var_idx):
    """(supports, deltas) of one entry of a variation store; no deltas for the no-variation index."""
    outer, inner = var_idx >> 16, var_idx & 0xFFFF
    if outer == 0xFFFF:
        return [], []
    data = store.VarData[outer]
    return [regions[r] for r in data.VarRegionIndex], list(data.Item[inner])


def advance_deltas(font):
    """glyph name -> (supports, deltas) of its advance width in the font's HVAR; {} without one."""
    if "HVAR" not in font:
        return {}
    hvar = font["HVAR"].table
    regions = region_supports(font, hvar.VarStore)
    result = {}
    for gid, name in enumerate(font.getGlyphOrder()):
        var_idx = hvar.AdvWidthMap.mapping[name] if hvar.AdvWidthMap is not None else gid
        result[name] = store_entry(hvar.VarStore, regions, var_idx)
    return result


def glyph_closure(font, names):
    """names and every component the composite glyphs among them use."""
    glyf = font["glyf"]
    seen = []
    stack = list(names)
    while stack:
        name = stack.pop()
        if name in seen:
            continue
        seen.append(name)
        glyph = glyf[name]
        if glyph.isComposite():
            stack.extend(c.glyphName for c in glyph.components)
    return seen


def has_glyph_names(font):
    """True when glyph names are the source font's own (post format 2): then one name is one glyph in
    every range file, since all of them were cut from the same font."""
    return "post" in font and font["post"].formatType == 2.0


def merge_ranges(fonts):
    """One font with every glyph and code point of the range files, and their variations.

    The first font is the base: the others' glyphs are appended after its own, so its tables stay
    valid. With real glyph names, the ranges' kerning and mark positioning are merged too (see
    LayoutMerger); without them, only the glyphs of new code points are taken, under fresh names.
    """
    base = fonts[0]
    named = all(has_glyph_names(f) for f in fonts)
    order = list(base.getGlyphOrder())
    known = set(order)
    cmap = dict(base.getBestCmap())
    glyf = base["glyf"]
    hmtx = base["hmtx"].metrics
    vmtx = base["vmtx"].metrics if "vmtx" in base else None
    gvar = base["gvar"].variations if "gvar" in base else None
    advances = None
    if "HVAR" in base:
        base_adv = advance_deltas(base)
        advances = {name: base_adv.get(name, ([], [])) for name in order}
    layout = LayoutMerger(base) if named else None

    for extra in fonts[1:]:
        extra_cmap = extra.getBestCmap()
        wanted = sorted(cp for cp in extra_cmap if cp not in cmap)
        extra_glyf = extra["glyf"]
        if named:
            names = [n for n in extra.getGlyphOrder() if n not in known]
            renamed = {n: n for n in extra.getGlyphOrder()}
            known.update(names)
        else:
            if not wanted:
                continue
            names = glyph_closure(extra, [extra_cmap[cp] for cp in wanted])
            renamed = {}
            for name in names:
                new = name
                n = 1
                while new in known:
                    new = f"{name}.m{n}"
                    n += 1
                renamed[name] = new
                known.add(new)
        extra_adv = advance_deltas(extra)
        for name in names:
            glyph = extra_glyf[name]
            glyph.expand(extra_glyf)
            if glyph.isComposite():
                for comp in glyph.components:
                    comp.glyphName = renamed[comp.glyphName]
            new = renamed[name]
            order.append(new)
            glyf.glyphs[new] = glyph
            hmtx[new] = extra["hmtx"].metrics[name]
            if vmtx is not None:
                vmtx[new] = extra["vmtx"].metrics[name]
            if gvar is not None:
                gvar[new] = extra["gvar"].variations.get(name, [])
            if advances is not None:
                advances[new] = extra_adv.get(name, ([], []))
        for cp in wanted:
            cmap[cp] = renamed[extra_cmap[cp]]
        if layout:
            layout.add(extra, set(names))

    base.setGlyphOrder(order)
    glyf.glyphOrder = order
    if layout:
        layout.finish()
    even_tabular_figures(order, hmtx, advances)
    set_cmap(base, cmap)
    if advances is not None:
        rebuild_hvar(base, order, advances)
    base["maxp"].numGlyphs = len(order)
    base["OS/2"].recalcUnicodeRanges(base)
    return base


def moves(value):
    """True when a positioning value record moves anything."""
    if value is None:
        return False
    return any(getattr(value, f, 0) for f in ("XPlacement", "YPlacement", "XAdvance", "YAdvance")) or any(
        getattr(value, f, None) is not None for f in ("XPlaDevice", "YPlaDevice", "XAdvDevice", "YAdvDevice"))


class LayoutMerger:
    """Adds the ranges' glyph positioning (kerning, marks) to the base font's GPOS.

    Each range file kerns its own glyphs and the few it shares with the base. Its pair lookups are
    added cut down to the pairs that hold a glyph new to the merged font, so that no pair is kerned
    twice; mark attachment is added whole (attaching a mark twice puts it in the same place).
    Contextual lookups, which point at other lookups, and GSUB are not merged: the ranges' own
    substitutions (local forms, ligatures of added glyphs) are lost. Device deltas of every lookup
    move into one new variation store, so kerning still varies with the weight.
    """

    MERGED_TYPES = (1, 2, 4, 5, 6)  # single, pair, mark-to-base, mark-to-ligature, mark-to-mark

    def __init__(self, base):
        self.base = base
        self.gpos = base["GPOS"].table if "GPOS" in base else None
        self.gdef = base["GDEF"].table if "GDEF" in base else None
        self.builder = None
        self.added = []
        if self.gpos is None:
            return
        if "fvar" in base and self.gdef is not None and getattr(self.gdef, "VarStore", None):
            self.builder = OnlineVarStoreBuilder([a.axisTag for a in base["fvar"].axes])
            self._rehome(base, [self.gpos, self.gdef])

    def _rehome(self, font, tables):
        """Moves the device deltas the tables use from font's GDEF store into the new store."""
        if self.builder is None:
            return
        gdef = font["GDEF"].table if "GDEF" in font else None
        store = getattr(gdef, "VarStore", None) if gdef is not None else None
        used = set()
        for t in tables:
            var_store_lib.Object_collect_device_varidxes(t, used)
        mapping = {}
        regions = region_supports(font, store) if store is not None else []
        for var_idx in sorted(used):
            supports, deltas = store_entry(store, regions, var_idx) if store is not None else ([], [])
            if not supports:
                mapping[var_idx] = var_store_lib.NO_VARIATION_INDEX
                continue
            self.builder.setSupports([{}] + supports)
            mapping[var_idx] = self.builder.storeDeltas([0] + deltas)
        for t in tables:
            var_store_lib.Object_remap_device_varidxes(t, mapping)

    def add(self, extra, new_glyphs):
        if self.gpos is None or "GPOS" not in extra:
            return
        gpos = copy.deepcopy(extra["GPOS"].table)
        self._rehome(extra, [gpos])
        if self.gdef is not None and "GDEF" in extra:
            self._merge_classes(extra["GDEF"].table, new_glyphs)
        by_tag = {}
        for record in gpos.FeatureList.FeatureRecord:
            by_tag.setdefault(record.FeatureTag, [])
            for i in record.Feature.LookupListIndex:
                if i not in by_tag[record.FeatureTag]:
                    by_tag[record.FeatureTag].append(i)
        placed = {}
        for tag, indices in by_tag.items():
            added = []
            for i in indices:
                if i not in placed:
                    lookup = self._cut(gpos.LookupList.Lookup[i], new_glyphs)
                    if lookup is None:
                        placed[i] = None
                        continue
                    self.gpos.LookupList.Lookup.append(lookup)
                    self.added.append(lookup)
                    placed[i] = len(self.gpos.LookupList.Lookup) - 1
                if placed[i] is not None:
                    added.append(placed[i])
            if added:
                for feature in self._features(tag):
                    feature.LookupListIndex.extend(added)

    def _merge_classes(self, gdef, new_glyphs):
        for attr in ("GlyphClassDef", "MarkAttachClassDef"):
            src = getattr(gdef, attr, None)
            dst = getattr(self.gdef, attr, None)
            if src is None:
                continue
            if dst is None:
                dst = ot.ClassDef()
                dst.classDefs = {}
                setattr(self.gdef, attr, dst)
            for name, cls in src.classDefs.items():
                if name in new_glyphs:
                    dst.classDefs[name] = cls

    def _cut(self, lookup, new_glyphs):
        """The lookup limited to what it must add, or None when nothing is left."""
        kept = []
        ext = lookup.LookupType == 9
        for sub in lookup.SubTable:
            kind = sub.ExtensionLookupType if ext else lookup.LookupType
            if kind not in self.MERGED_TYPES:
                continue
            kept.extend(self._cut_pairs(sub, ext, new_glyphs) if kind == 2 else [sub])
        if not kept:
            return None
        lookup.SubTable = kept
        lookup.SubTableCount = len(kept)
        return lookup

    @staticmethod
    def _cut_pairs(sub, ext, new_glyphs):
        """The pairs of a pair subtable that hold a new glyph: all pairs of a new first glyph, and
        the pairs of an old first glyph with a new second one (the base kerns the rest already)."""
        inner = sub.ExtSubTable if ext else sub
        glyphs = inner.Coverage.glyphs
        if inner.Format == 1:
            keep = []
            for i, first in enumerate(glyphs):
                pair_set = inner.PairSet[i]
                if first not in new_glyphs:
                    pair_set.PairValueRecord = [r for r in pair_set.PairValueRecord if r.SecondGlyph in new_glyphs]
                    pair_set.PairValueCount = len(pair_set.PairValueRecord)
                if pair_set.PairValueRecord:
                    keep.append(i)
            if not keep:
                return []
            inner.Coverage.glyphs = [glyphs[i] for i in keep]
            inner.PairSet = [inner.PairSet[i] for i in keep]
            inner.PairSetCount = len(keep)
            return [sub]
        # Class pairs: a subtable applies to every pair whose first glyph it covers, so the two kinds
        # of first glyph go to two copies, and the copy for old first glyphs sees only new second
        # glyphs as classed. Its class 0 must then kern nothing, or old pairs would be kerned twice.
        parts = []
        new_first = [g for g in glyphs if g in new_glyphs]
        old_first = [g for g in glyphs if g not in new_glyphs]
        if new_first:
            part = copy.deepcopy(sub)
            (part.ExtSubTable if ext else part).Coverage.glyphs = new_first
            parts.append(part)
        class_zero_kerns = any(moves(getattr(rec.Class2Record[0], v, None))
                               for rec in inner.Class1Record for v in ("Value1", "Value2"))
        second_new = {g: c for g, c in inner.ClassDef2.classDefs.items() if g in new_glyphs and c != 0}
        if old_first and second_new and not class_zero_kerns:
            part = copy.deepcopy(sub)
            part_inner = part.ExtSubTable if ext else part
            part_inner.Coverage.glyphs = old_first
            part_inner.ClassDef2.classDefs = second_new
            parts.append(part)
        return parts

    def _features(self, tag):
        """The base's features with the tag; one is made, for every script and language, if none."""
        found = [r.Feature for r in self.gpos.FeatureList.FeatureRecord if r.FeatureTag == tag]
        if found:
            return found
        record = ot.FeatureRecord()
        record.FeatureTag = tag
        record.Feature = ot.Feature()
        record.Feature.FeatureParams = None
        record.Feature.LookupListIndex = []
        self.gpos.FeatureList.FeatureRecord.append(record)
        index = len(self.gpos.FeatureList.FeatureRecord) - 1
        for script in self.gpos.ScriptList.ScriptRecord:
            systems = [script.Script.DefaultLangSys] + [r.LangSys for r in script.Script.LangSysRecord]
            for langsys in systems:
                if langsys is not None:
                    langsys.FeatureIndex.append(index)
        return [record.Feature]

    # Coverage tables with the arrays that run parallel to them, per lookup type and format.
    PARALLEL = {
        (1, 2): [("Coverage", ["Value"])],
        (2, 1): [("Coverage", ["PairSet"])],
        (2, 2): [("Coverage", [])],
        (4, 1): [("MarkCoverage", ["MarkArray.MarkRecord"]), ("BaseCoverage", ["BaseArray.BaseRecord"])],
        (5, 1): [("MarkCoverage", ["MarkArray.MarkRecord"]),
                 ("LigatureCoverage", ["LigatureArray.LigatureAttach"])],
        (6, 1): [("Mark1Coverage", ["Mark1Array.MarkRecord"]), ("Mark2Coverage", ["Mark2Array.Mark2Record"])],
    }

    def _sort_coverages(self):
        """Puts the added lookups' coverage in the merged font's glyph order, with their arrays.

        A coverage is searched by glyph id, and a range file's glyphs keep their own order in the
        merged font only among themselves, not against the base's glyphs they mix with.
        """
        gid = self.base.getGlyphID
        for lookup in self.added:
            for sub in lookup.SubTable:
                inner = sub.ExtSubTable if lookup.LookupType == 9 else sub
                kind = sub.ExtensionLookupType if lookup.LookupType == 9 else lookup.LookupType
                for cov_name, arrays in self.PARALLEL.get((kind, getattr(inner, "Format", 1)), [("Coverage", [])]):
                    coverage = getattr(inner, cov_name, None)
                    if coverage is None:
                        continue
                    order = sorted(range(len(coverage.glyphs)), key=lambda i: gid(coverage.glyphs[i]))
                    coverage.glyphs = [coverage.glyphs[i] for i in order]
                    for path in arrays:
                        *owner_path, field = path.split(".")
                        owner = inner
                        for part in owner_path:
                            owner = getattr(owner, part)
                        values = getattr(owner, field)
                        setattr(owner, field, [values[i] for i in order])
                if kind == 2 and inner.Format == 1:
                    for pair_set in inner.PairSet:
                        pair_set.PairValueRecord.sort(key=lambda r: gid(r.SecondGlyph))

    def finish(self):
        self._sort_coverages()
        if self.builder is None:
            return
        store = self.builder.finish()
        mapping = store.optimize()
        var_store_lib.Object_remap_device_varidxes(self.gpos, mapping)
        var_store_lib.Object_remap_device_varidxes(self.gdef, mapping)
        self.gdef.VarStore = store


DIGIT_NAMES = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]


def even_tabular_figures(order, hmtx, advances):
    """Gives every tabular figure the advance most of them have, at every weight.

    Exo 2's tabular four is 5 units narrower than the other nine, so a counter set in tabular
    figures would shift whenever a 4 comes or goes.
    """
    figures = [n for n in order if n.endswith(".tf") and n[:-3] in DIGIT_NAMES]
    if len(figures) < 2:
        return
    def key(name):
        supports, deltas = advances[name] if advances is not None else ([], [])
        return (hmtx[name][0], repr(supports), tuple(deltas))
    keys = [key(n) for n in figures]
    common = max(set(keys), key=keys.count)
    model = figures[keys.index(common)]
    for name, k in zip(figures, keys):
        if k != common:
            log(f"even tabular figure {name} to the advance of {model}")
            hmtx[name] = (hmtx[model][0], hmtx[name][1])
            if advances is not None:
                advances[name] = advances[model]


def set_cmap(font, mapping):
    """Unicode cmap subtables for mapping: format 4 for the BMP, format 12 when anything lies above."""
    from fontTools.ttLib.tables._c_m_a_p import CmapSubtable
    tables = []
    bmp = {cp: g for cp, g in mapping.items() if cp <= 0xFFFF}
    for platform, encoding in ((0, 3), (3, 1)):
        sub = CmapSubtable.newSubtable(4)
        sub.platformID, sub.platEncID, sub.language = platform, encoding, 0
        sub.cmap = dict(bmp)
        tables.append(sub)
    if len(bmp) != len(mapping):
        for platform, encoding in ((0, 4), (3, 10)):
            sub = CmapSubtable.newSubtable(12)
            sub.platformID, sub.platEncID, sub.language = platform, encoding, 0
            sub.cmap = dict(mapping)
            tables.append(sub)
    font["cmap"].tables = tables


def rebuild_hvar(font, order, advances):
    """HVAR with a fresh variation store holding every glyph's advance deltas."""
    axis_tags = [a.axisTag for a in font["fvar"].axes]
    store_builder = OnlineVarStoreBuilder(axis_tags)
    mapping = {}
    for name in order:
        supports, deltas = advances[name]
        store_builder.setSupports([{}] + supports)
        mapping[name] = store_builder.storeDeltas([0] + deltas)
    store = store_builder.finish()
    remap = store.optimize(use_NO_VARIATION_INDEX=False)
    mapping = {name: remap[idx] for name, idx in mapping.items()}
    table = newTable("HVAR")
    hvar = table.table = ot.HVAR()
    hvar.Version = 0x00010000
    hvar.VarStore = store
    hvar.AdvWidthMap = var_builder.buildVarIdxMap([mapping[name] for name in order], order)
    hvar.LsbMap = None
    hvar.RsbMap = None
    font["HVAR"] = table


def rename_family(font, family):
    """Replaces the family, full and PostScript names; copyright and licence records stay."""
    name = font["name"]
    postscript = family.replace(" ", "")
    for record in name.names:
        if record.nameID in (1, 16, 21):
            record.string = family
        elif record.nameID in (4, 18):
            record.string = family
        elif record.nameID == 6:
            record.string = postscript + "-Regular"
        elif record.nameID == 3:
            record.string = postscript + ";" + family.replace(" ", "-")


def save(font, path):
    """Writes deterministically: the timestamp is the source's, not the time of the run."""
    font["head"].modified = font["head"].created
    font.recalcTimestamp = False
    font.save(path)


# ---- the Chinese character set -----------------------------------------------------------------

def common_ideographs():
    """The 3755 ideographs of GB 2312 level 1, the set of most frequent characters in Chinese text."""
    chars = []
    for lead in range(0xB0, 0xD8):
        for trail in range(0xA1, 0xFF):
            if lead == 0xD7 and trail > 0xF9:  # level 1 ends at D7F9
                break
            chars.append(bytes([lead, trail]).decode("gb2312"))
    return chars


def cjk_codepoints(extra_files):
    """(blocks, required): whole Unicode blocks, of which the font takes what the package has, and
    the characters that texts use, each of which must be in the font."""
    blocks = set(range(0x3000, 0x3040))       # CJK symbols and punctuation
    blocks |= set(range(0xFF01, 0xFF66))      # full-width forms and half-width punctuation
    required = {0x00B7, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2026, 0x2027, 0x203B}
    required |= set(range(0x2190, 0x2194))    # the arrows of key hints, which no role font holds
    required |= {ord(c) for c in common_ideographs()}
    for path in extra_files:
        with open(path, encoding="utf-8") as f:
            required |= {ord(c) for c in f.read() if ord(c) >= 0x2E80}
    return blocks, required


def build_cjk(package, work, blocks, required):
    wanted = blocks | required
    fonts = []
    for r in ["latin"] + [str(i) for i in range(CJK_RANGE_COUNT)]:
        path = os.path.join(package, "files", CJK.pattern.format(r=r))
        if not os.path.exists(path):
            continue
        font = to_ttf(path, work)
        if r == "latin" or wanted & set(font.getBestCmap()):
            fonts.append(font)
    merged = merge_ranges(fonts)
    merged_path = os.path.join(work, "cjk-merged.ttf")
    save(merged, merged_path)

    options = ft_subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    options.hinting = True
    options.drop_tables = ["BASE", "vhea", "vmtx", "VVAR", "VORG"]  # no vertical text in the game
    font = TTFont(merged_path)
    subsetter = ft_subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(wanted))
    subsetter.subset(font)
    missing = sorted(cp for cp in required if cp not in font.getBestCmap())
    if missing:
        log(f"{len(missing)} characters that texts use have no glyph in the package: "
            + " ".join(f"U+{cp:04X}" for cp in missing[:8]) + (" ..." if len(missing) > 8 else ""))
    return font


# ---- main --------------------------------------------------------------------------------------

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=os.path.join(root, "res", "fonts"))
    parser.add_argument("--cache", default=os.path.join(root, "build", "font-packages"),
                        help="where the packages are fetched and unpacked")
    parser.add_argument("--extra-chars", action="append", default=[], metavar="FILE",
                        help="a UTF-8 text whose CJK characters the Chinese font must hold")
    args = parser.parse_args()
    # Read the texts before any font is rewritten, so a wrong path changes nothing.
    try:
        blocks, required = cjk_codepoints(args.extra_chars)
    except (OSError, UnicodeDecodeError) as e:
        sys.exit(f"build_fonts: cannot read an --extra-chars text: {e}")
    os.makedirs(args.out, exist_ok=True)
    os.makedirs(args.cache, exist_ok=True)

    with tempfile.TemporaryDirectory() as work:
        for family in FAMILIES:
            package = fetch(family, args.cache)
            fonts = [to_ttf(os.path.join(package, "files", family.pattern.format(r=r)), work)
                     for r in family.ranges]
            merged = merge_ranges(fonts)
            if family.rename:
                rename_family(merged, family.rename)
            out = os.path.join(args.out, family.out)
            save(merged, out)
            shutil.copyfile(os.path.join(package, "LICENSE"), os.path.join(args.out, family.licence))
            log(f"wrote {out}: {len(merged.getGlyphOrder())} glyphs, {os.path.getsize(out)} bytes")

        package = fetch(CJK, args.cache)
        font = build_cjk(package, work, blocks, required)
        out = os.path.join(args.out, CJK.out)
        save(font, out)
        shutil.copyfile(os.path.join(package, "LICENSE"), os.path.join(args.out, CJK.licence))
        log(f"wrote {out}: {len(font.getGlyphOrder())} glyphs, {os.path.getsize(out)} bytes")


if __name__ == "__main__":
    main()
