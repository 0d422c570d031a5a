#!/usr/bin/env python3
"""Stages what the browser build downloads as its data package, made small for the wire:

    content.py ASSETS ATLAS FONTS_DIR OUT

OUT/assets   the content without its SVG sprites (the atlases stand for them) and notes,
             JSON written without the spaces and line breaks the editors keep;
OUT/atlas    the sprite atlas pages: a page of opaque pictures only (the map, the
             backgrounds) as JPEG; any other reduced to a 256-colour palette where that
             keeps it close to the original (pngquant refuses otherwise and the page stays
             lossless), then packed again with zopfli; the atlas index without spaces, naming each
             page's file (pageFiles);
OUT/fonts    DejaVu Sans and DejaVu Sans Bold cut down to the letters the game can show:
             Latin and Cyrillic, the punctuation and signs of the texts, and every letter
             that appears in the content or in the game's own strings.
OUT/.stamp   a hash of all of it, which the link step depends on.

The work is redone only for what changed (the atlas pages by their content)."""
import hashlib
import json
import os
import pathlib
import shutil
import subprocess
import sys

from PIL import Image

# Letters every language of the game needs whatever its texts say today: printable ASCII,
# Latin-1, the Russian alphabet, dashes, quotes, the ellipsis and a few signs.
BASE_LETTERS = [(0x20, 0x7E), (0xA0, 0xFF), (0x400, 0x45F), (0x2010, 0x2027), (0x2030, 0x203A),
                (0x2116, 0x2116), (0x2190, 0x2193), (0x2605, 0x2606), (0x2713, 0x2713),
                (0xFFFD, 0xFFFD)]
# A page whose palette would be worse than this (pngquant's 0-100 scale) stays lossless.
QUALITY = "75-95"
# JPEG quality of the opaque pages (libjpeg's scale); 4:2:0 chroma, as the scenery has no
# thin coloured lines that would smear.
JPEG_QUALITY = 85


def run(*command):
    subprocess.run(command, check=True)


def write_if_changed(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    if not path.exists() or path.read_bytes() != data:
        path.write_bytes(data)


def stage_assets(assets, out):
    kept = set()
    for source in sorted(assets.rglob("*")):
        if source.is_dir() or source.suffix in (".svg", ".md"):
            continue
        rel = source.relative_to(assets)
        data = source.read_bytes()
        if source.suffix == ".json":
            value = json.loads(data)
            data = json.dumps(value, ensure_ascii=False, separators=(",", ":")).encode()
            # What the game reads must be the same values: the round trip is checked.
            assert json.loads(data) == value, source
        write_if_changed(out / rel, data)
        kept.add(out / rel)
    for old in out.rglob("*"):
        if old.is_file() and old not in kept:
            old.unlink()


def opaque_pages(atlas, index):
    """The pages on which every picture is opaque: the gaps between them are never read."""
    pages = {}
    for entry in index["sprites"].values():
        pages.setdefault(entry["page"], []).append(entry["rect"])
    found = set()
    for n, rects in pages.items():
        with Image.open(atlas / f"page-{n}.png") as image:
            alpha = image.convert("RGBA").getchannel("A")
            if all(alpha.crop((x, y, x + w, y + h)).getextrema()[0] == 255 for x, y, w, h in rects):
                found.add(n)
    return found


def stage_atlas(atlas, out, cache):
    out.mkdir(parents=True, exist_ok=True)
    cache.mkdir(parents=True, exist_ok=True)
    index = json.loads((atlas / "index.json").read_bytes())
    opaque = opaque_pages(atlas, index)
    files = []
    kept = set()
    for n in range(index["pages"]):
        page = atlas / f"page-{n}.png"
        if n in opaque:
            # Painted scenery without holes: JPEG keeps its gradients smooth at a fraction of
            # a palette's size (no banding, no dither noise).
            key = hashlib.sha1(page.read_bytes() + b"jpeg" + str(JPEG_QUALITY).encode()).hexdigest()[:16]
            done = cache / (key + ".jpg")
            if not done.exists():
                with Image.open(page) as image:
                    image.convert("RGB").save(f"{done}.tmp", "JPEG", quality=JPEG_QUALITY,
                                              optimize=True)
                os.rename(f"{done}.tmp", done)
            name = f"page-{n}.jpg"
            shutil.copyfile(done, out / name)
            files.append(name)
            kept.add(out / name)
            continue
        key = hashlib.sha1(page.read_bytes() + b"zopfli" + QUALITY.encode()).hexdigest()[:16]
        done = cache / (key + ".png")
        if not done.exists():
            trial = cache / (key + ".tmp.png")
            trial.unlink(missing_ok=True)
            # 99: the palette would fall below the quality floor; 98: it would be larger.
            code = subprocess.run(["pngquant", "--quality", QUALITY, "--speed", "1", "--strip",
                                   "--skip-if-larger", "--output", str(trial), str(page)]).returncode
            if code not in (0, 98, 99):
                sys.exit(f"content: pngquant failed on {page} ({code})")
            if code != 0:
                shutil.copyfile(page, trial)
            # The same pixels in fewer bytes: zopfli's deflate, about a tenth smaller.
            run("zopflipng", "-y", "--iterations=5", str(trial), str(trial))
            trial.rename(done)
        shutil.copyfile(done, out / page.name)
        files.append(page.name)
        kept.add(out / page.name)
    index["pageFiles"] = files
    write_if_changed(out / "index.json", json.dumps(index, separators=(",", ":")).encode())
    kept.add(out / "index.json")
    for old in out.iterdir():
        if old not in kept:
            old.unlink()


def letters(roots):
    found = set()
    for root in roots:
        for path in root.rglob("*"):
            if path.suffix in (".json", ".xml", ".cpp", ".h"):
                found |= set(path.read_text(encoding="utf-8", errors="ignore"))
    codes = {ord(c) for c in found if ord(c) >= 0x20}
    for first, last in BASE_LETTERS:
        codes |= set(range(first, last + 1))
    return sorted(codes)


def stage_fonts(fonts_dir, out, codes, cache):
    out.mkdir(parents=True, exist_ok=True)
    unicodes = ",".join(f"U+{c:04X}" for c in codes)
    for name in ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf"):
        source = fonts_dir / name
        key = hashlib.sha1(source.read_bytes() + unicodes.encode()).hexdigest()[:16]
        done = cache / (key + ".ttf")
        if not done.exists():
            # Hinting stays: the text is drawn by FreeType at small sizes too.
            run("pyftsubset", str(source), f"--unicodes={unicodes}", "--layout-features=*",
                f"--output-file={done}.tmp")
            os.rename(f"{done}.tmp", done)
        shutil.copyfile(done, out / name)


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: content.py ASSETS ATLAS FONTS_DIR OUT")
    assets, atlas, fonts_dir, out = (pathlib.Path(a) for a in sys.argv[1:])
    cache = out.parent / (out.name + "-cache")
    src = pathlib.Path(__file__).resolve().parents[2] / "src"
    stage_assets(assets, out / "assets")
    stage_atlas(atlas, out / "atlas", cache)
    stage_fonts(fonts_dir, out / "fonts", letters([assets, src]), cache)
    digest = hashlib.sha1()
    for path in sorted(p for p in out.rglob("*") if p.is_file() and p.name != ".stamp"):
        digest.update(str(path.relative_to(out)).encode() + b"\0" + path.read_bytes())
    write_if_changed(out / ".stamp", digest.hexdigest().encode() + b"\n")
    total = sum(p.stat().st_size for p in out.rglob("*") if p.is_file())
    print(f"content: {total / 1e6:.2f} MB staged in {out}")


if __name__ == "__main__":
    main()
