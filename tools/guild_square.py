#!/usr/bin/env python3
"""The demo's guild square: the texts of its status bar, tooltips and guild screen, and the
field "길드23" that the client enters for it (flat ground with the twenty houses and the
square's hall), written into a game folder beside the demo's battle field.

    guild_square.py GAME_FOLDER
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import demo_data  # noqa: E402
import fld_writer  # noqa: E402
import lmap_writer  # noqa: E402
import pas_writer  # noqa: E402

NAME = "길드23"

# The text slots of the guild square and the guild screen (the tooltip lines are printf
# formats; the others are shown as they stand).
TEXTS = {
    1051: "길드장",
    1052: "길드 점수",
    1053: "길드 하우스",
    1054: "최대 인원",
    1055: "길드 공지가 없습니다.",
    1056: "상점", 1057: "연구소", 1058: "교환소", 1059: "게시판", 1060: "광장 출구",
    1063: "길드 광장 ", 1064: "- 건물을 누르면 들어갑니다.",
    1065: "내 길드의 집을 누르면 ", 1066: "길드 화면이 열립니다.",
    1067: "광장 회관",
    1068: "부길드명 : %s", 1069: "%d번 집 (%d)", 1070: "인원 %d/%d",
    1071: "- %s", 1072: "- %s", 1073: "- %s",
    1079: "[도움말] 길드 광장과 길드 화면",
    1080: "집에 마우스를 올리면 그 길드의 정보가 보입니다.",
    1081: "내 길드의 집을 누르면 길드 화면이 열립니다.",
    1082: "길드 화면의 화살표로 길드원 목록을 넘깁니다.",
    1083: "아래 단추로 길드원을 초대하거나 내보냅니다.",
    1084: "길드 공지는 /gnotice 로 바꿉니다.",
    1085: "길드 채팅은 /g 로 합니다.",
    1086: "회관을 누르면 길드 회관으로 갑니다.",
    1087: "미니맵을 누르면 그곳으로 갑니다.",
    1088: "화면 가장자리로 시점을 옮깁니다.",
    1089: "도움말 끝.",
}


# The field: flat ground, wide enough to hold the point the guild view looks at (x 62) and
# the rows of houses before it. The player's own guild has house 1: a long hall right under
# the view, so that the middle of the screen lies on it; the other houses stand behind.
SIDE = (40, 16)  # cells
HALL = ("guildhall.gx", (120.0, 1.0, 120.0), (62.0, 0.0, 7.0))


def objects():
    """The houses 1..20 (field indices 0..19) and the square's hall (index 20)."""
    placed = [fld_writer.Object(name=HALL[0], position=HALL[2])]
    for i in range(1, 20):
        x = 4.0 + (i % 10) * 3.4
        z = 30.0 + (i // 10) * 5.0
        placed.append(fld_writer.Object(name="house.gx", position=(x, 0.0, z), direction=(math.sin(i), 0.0, math.cos(i))))
    placed.append(fld_writer.Object(name="house.gx", position=(92.0, 0.0, 30.0)))
    return placed


def main(game):
    common = os.path.join(game, "kvaro", "common")
    demo_data.write(os.path.join(common, HALL[0]), demo_data.box_model(HALL[0], HALL[1], "house_skin.bmp"))
    field = fld_writer.Field(width=SIDE[0], height=SIDE[1])
    field.objects = objects()
    maps = os.path.join(game, "kvaro", "maps")
    descriptions = os.path.join(game, "maps")
    os.makedirs(maps, exist_ok=True)
    os.makedirs(descriptions, exist_ok=True)
    grid = [[0] * SIDE[0] for _ in range(SIDE[1])]
    demo_data.write(os.path.join(maps, NAME + ".fld"), fld_writer.write(field))
    demo_data.write(os.path.join(maps, NAME + ".smp"), fld_writer.demo_shadow())
    demo_data.write(os.path.join(maps, NAME + ".pas"), pas_writer.pas(grid))
    demo_data.write(os.path.join(maps, NAME + ".mmp"), demo_data.minimap())
    demo_data.write(os.path.join(descriptions, NAME + ".mmp"), demo_data.minimap())
    description = {"name": {"kr": "길드 광장", "en": "Guild square"}, "players": 100}
    demo_data.write(os.path.join(descriptions, NAME + ".json"),
                    json.dumps(description, ensure_ascii=False).encode("utf-8"))
    demo_data.write(os.path.join(game, NAME + ".lmap"), lmap_writer.lmap(demo_data.demo_lights()))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
