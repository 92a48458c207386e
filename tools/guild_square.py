#!/usr/bin/env python3
"""The demo's guild square: the texts of its status bar, tooltips and guild screen, and the
field "길드23" that the client enters for it (the demo terrain with twenty houses and a
hall on it), written into a game folder beside the demo's battle field.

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
    1067: "길드 회관",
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


def houses(field):
    """Twenty houses in two rows and the hall (field index 20) beside them."""
    stride = field.width + 1
    objects = []
    for i in range(21):
        column = 2 + (i % 10) * 1.3 if i < 20 else 14.0
        row = 3.0 if i < 10 else (6.0 if i < 20 else 12.0)
        height = field.heights[int(row) * stride + int(column)]
        objects.append(fld_writer.Object(name="house.gx", position=(column * fld_writer.CELL_SIZE, height,
                                                                     row * fld_writer.CELL_SIZE),
                                         direction=(math.sin(i), 0.0, math.cos(i))))
    return objects


def main(game):
    field = fld_writer.demo()
    field.objects = houses(field)
    maps = os.path.join(game, "kvaro", "maps")
    descriptions = os.path.join(game, "maps")
    os.makedirs(maps, exist_ok=True)
    os.makedirs(descriptions, exist_ok=True)
    demo_data.write(os.path.join(maps, NAME + ".fld"), fld_writer.write(field))
    demo_data.write(os.path.join(maps, NAME + ".smp"), fld_writer.demo_shadow())
    demo_data.write(os.path.join(maps, NAME + ".pas"), pas_writer.pas(pas_writer.demo()))
    demo_data.write(os.path.join(maps, NAME + ".mmp"), demo_data.minimap())
    demo_data.write(os.path.join(descriptions, NAME + ".mmp"), demo_data.minimap())
    description = {"name": {"kr": "길드 광장", "en": "Guild square"}, "players": 100}
    demo_data.write(os.path.join(descriptions, NAME + ".json"), json.dumps(description, ensure_ascii=False).encode("utf-8"))
    demo_data.write(os.path.join(game, NAME + ".lmap"), lmap_writer.lmap(demo_data.demo_lights()))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
