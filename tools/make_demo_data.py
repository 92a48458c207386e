#!/usr/bin/env python3
"""Lays out the client data a demo game folder needs to log in to the demo servers and
enter the game window: the string and text tables of the "kr" language folder with the
texts of our own that the client can show so far, the server list, the login window's two
bitmaps (drawn by gen_shell_resources.py), the textures the renderer loads when the
game is entered, the interface sprite sheets (drawn by ui_sprite_art.py), the menu
screens' backgrounds (drawn by screen_art.py), the skill trees' pictures and icon sheets
(skill_art.py), the channel ring's models with their textures (ring_icons.py), and the
resource load's files with the demo map (demo_data.py).

Usage: make_demo_data.py GAME_FOLDER [--name-server-port PORT]

Every file is written under a temporary name and then renamed, and "kvaro/netconfig.json"
comes last: once it is there, the whole folder is ready.
"""
import argparse
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_shell_resources import bmp  # noqa: E402
import demo_data  # noqa: E402
import guild_square  # noqa: E402
import gxdesc_writer  # noqa: E402
import partdesc_writer  # noqa: E402
import ring_icons  # noqa: E402
import rune_config_writer  # noqa: E402
import screen_art  # noqa: E402
import skill_art  # noqa: E402
import ui_sprite_art  # noqa: E402

STRING_TABLE_TEXTS = 274  # the client's string table has exactly this many slots
PLACEHOLDER = "\x11\x01"  # where the client puts a number or a name into a text

# Group 0 of "strtbl.dat" (the first 118 texts), by index. The error dialogs turn a
# backslash and n into a line break; message boxes and the fatal stop's box do not, so
# those texts stay on one line.
STRING_TEXTS = {
    0: "프로그램에 예기치 못한 오류가 생겨 게임을 마칩니다. 오류 보고서는 dump 폴더에 있습니다.",
    1: "젤트가 이미 실행 중입니다.",
    2: "새 런처로 바꾸지 못했습니다. (오류 코드 " + PLACEHOLDER + ")",
    3: "새 런처를 실행하지 못했습니다. (오류 코드 " + PLACEHOLDER + ")",
    5: "젤트는 런처(ZeltAU.exe)에서 시작해 주십시오.",
    6: "그래픽 장치를 만들 수 없습니다.\\n그래픽 드라이버를 확인해 주십시오. 다음 실행은 창 모드로 시작합니다.",
    7: "1024 x 768 화면 모드를 쓸 수 없습니다.\\n디스플레이 설정을 확인해 주십시오.",
    8: "지금은 서버 점검 중입니다. 점검이 끝난 뒤 다시 접속해 주십시오.",
    10: "글 목록 파일(zttext.dat)을 찾을 수 없습니다.\\n일부 글이 보이지 않습니다.",
    12: "글꼴 '" + PLACEHOLDER + "'을(를) 만들 수 없습니다.",
    13: "사운드 장치를 찾을 수 없습니다. 소리 없이 진행합니다. (코드 " + PLACEHOLDER + ")",
    14: "사운드 장치를 열지 못했습니다. 소리 없이 진행합니다. (코드 " + PLACEHOLDER + ")",
    15: "ESC 키를 누르면 프로그램을 마칩니다.",
    # the first line of every replay file, which opening one checks
    17: "ZELT REPLAY 1",
    # the room popups' preset room name: the room creation recognises the untouched preset
    # by this very text, so it stays as the server expects it
    92: "New Waiting Room",
    # the room list: a quest room's title and note when its text has no "%&", a title too
    # long to show, and the row a closed room leaves
    93: "퀘스트 방",
    94: "함께 퀘스트를 깨요",
    95: "제목이 너무 깁니다",
    96: "(빈 자리)",
    # the caption beside the ring of channel select and the main lobby
    98: "가고 싶은 곳의 아이콘을 누르세요.",
    # the chat's ignore and friend lists
    81: PLACEHOLDER + " 님의 말을 더 이상 보지 않습니다.",
    82: PLACEHOLDER + " 님의 말을 다시 봅니다.",
    83: PLACEHOLDER + " 님을 친구로 등록했습니다.",
    84: PLACEHOLDER + " 님을 친구 목록에서 지웠습니다.",
    # the base lab's empty row, and the base shop's sell and buy questions with the part's name
    39: "(비움)",
    89: PLACEHOLDER + " 을(를) 파시겠습니까?",
    90: PLACEHOLDER + " 을(를) 사시겠습니까?",
}

# "zttext.dat", by slot. The renderer's loader messages (1021 to 1047) are printf formats
# whose one %s is the file's path.
TEXT_TEXTS = {
    # renderer
    1021: "[%s] 파일을 읽을 수 없습니다.",
    1022: "[%s] BMP 그림의 가로세로가 2의 거듭제곱이 아닙니다.",
    1023: "[%s] 지원하지 않는 BMP 색 깊이입니다.",
    1024: "[%s] 알파 그림의 크기가 원래 그림과 다릅니다.",
    1028: "[%s] 그림이 너무 큽니다.",
    1032: "글꼴을 만들 수 없습니다.",
    1034: "이 그래픽 장치는 정사각형 텍스처만 쓸 수 있습니다.",
    1046: "[%s] TGA 그림의 가로세로가 2의 거듭제곱이 아닙니다.",
    1047: "[%s] 지원하지 않는 TGA 색 깊이입니다.",
    # login refusals, by the name server's reason character: the first three keep the
    # login window ('!', '$', '&'), the others end the program
    1368: "서버가 로그인 요청을 처리하지 못했습니다. 프로그램을 마칩니다.",          # ' '
    1370: "등록되지 않은 아이디입니다. 아이디를 확인해 주십시오.",                   # '!'
    1372: "지금은 접속할 수 없는 시간입니다. 홈페이지의 공지를 확인해 주십시오.",   # '"'
    1374: "이용이 정지된 계정입니다.",                                              # '#'
    1376: "이미 접속 중인 아이디입니다. 잠시 후 다시 시도해 주십시오.",             # '$'
    1378: "서버에 사람이 너무 많습니다. 잠시 후 다시 접속해 주십시오.",             # '%'
    1380: "비밀번호가 틀렸습니다. 다시 입력해 주십시오.",                           # '&'
    1382: "클라이언트 버전이 맞지 않습니다. 런처로 게임을 업데이트해 주십시오.",   # '\''
    1384: "계정 정보를 읽지 못했습니다.",                                           # ')'
    1386: "탈퇴한 계정입니다.",                                                     # '*'
    1388: "이 주소에서는 접속할 수 없습니다.",                                      # '+'
    1390: "서버와의 연결이 끊어졌습니다.",                                          # ',' and a lost connection
    1392: "로그인 시도가 너무 많습니다. 잠시 후 다시 시도해 주십시오.",             # '.'
    1394: "캐릭터 정보를 불러오지 못했습니다.",                                     # '/'
    1396: "이용 기간이 끝난 계정입니다.",                                           # '0'
    1398: "본인 인증을 마치지 않은 계정입니다.",                                    # '1'
    1400: "홈페이지에서 비밀번호를 바꾼 뒤 다시 접속해 주십시오.",                  # '2'
    1402: "같은 아이디로 다른 곳에서 접속했습니다.",                                # '3'
    1404: "서버 내부 오류로 로그인하지 못했습니다.",                                # '4'
    1406: "테스트 서버에 등록되지 않은 계정입니다.",                                # '6'
    1408: "보호자 동의가 필요한 계정입니다.",                                       # '7'
    3248: "게임 데이터가 손상되었습니다. 런처로 다시 설치해 주십시오.",             # '8'
    3290: "알 수 없는 이유로 로그인이 거부되었습니다.",                             # '9'
    # session notices and the join of the game server
    1450: "채널 선택 화면으로 돌아갑니다.",
    1451: "전투가 끝났습니다.",
    # the replay dialogs' titles, the replay room's start without a replay, and the notices
    # of opening and saving a replay file
    516: "리플레이 열기",
    517: "리플레이 저장",
    575: "먼저 리플레이 파일을 여세요.",
    2061: "리플레이 파일을 찾을 수 없습니다.",
    2062: "리플레이 파일이 아닙니다.",
    2063: "리플레이 이름을 넣으세요.",
    2064: "리플레이 파일을 쓸 수 없습니다.",
    2065: "리플레이를 저장했습니다.",
    # the notice of code '\'' that the demo's game server sends every few seconds
    1452: "젤트 테스트 서버에 오신 것을 환영합니다!",
    1483: "게임 서버에 들어가지 못했습니다.",
    1484: "닉네임이 너무 길어 게임 서버에 들어갈 수 없습니다.",
    1485: "게임 서버 접속",
    # the chat window: its notes, then the tooltips of its toolbar
    216: "이제 초대를 모두 자동으로 거절합니다.",
    217: "이제 초대를 다시 받습니다.",
    218: "일반 채팅으로 돌아왔습니다.",
    219: "길드 채팅으로 바꿨습니다.",
    220: "채팅 창 접기",
    221: "이 채널의 접속자",
    222: "시스템 메뉴",
    223: "친구 위치 찾기",
    224: "채팅 도움말",
    225: "채널 정보",
    226: "채팅 끄기",
    227: "채팅 켜기",
    228: "초대 다시 받기",
    229: "초대 자동 거절",
    230: "일반 채팅으로",
    231: "길드 채팅으로",
    # chat lines the servers relay: the notice board's first and last line, and the texts
    # put after or before a server's note
    1510: "[젤트 소식]",
    1511: "[소식 끝]",
    1512: "[알림] ",
    1513: " 님이 들어왔습니다.",
    # chat input: refusals and the words of the slash commands (after "/")
    555: "별명",
    615: "대기실에서는 길드에 가입할 수 없습니다.",
    616: "대기실에서는 길드원을 내보낼 수 없습니다.",
    639: "길드",
    851: "방장만 방 제목을 바꿀 수 있습니다.",
    324: "맡기기",
    325: "찾기",
    1550: "송금은 역슬래시, 받는 사람, 빈칸, 1000만 이하의 금액 순서로 입력해 주십시오.",
    1552: "귓속말은 따옴표, 받는 사람, 빈칸, 할 말 순서로 입력해 주십시오.",
    1560: "전체",
    1561: "전체 채널 채팅을 껐습니다.",
    1562: "누구",
    1563: "어디",
    1564: "길말",
    1565: "길드이름",
    1567: "길드위치",
    1569: "전체 채널 채팅을 켰습니다.",
    1571: "대기실에서는 길드를 만들 수 없습니다.",
    1572: "가입",
    1574: "탈퇴",
    1575: "전투 중에는 길드를 탈퇴할 수 없습니다.",
    1576: "대기실에서는 길드를 탈퇴할 수 없습니다.",
    1577: "탈퇴 명령 뒤에는 아무것도 쓰지 않습니다.",
    1578: "추방",
    1580: "길드정보",
    1581: "길드공지",
    1584: "초기화",
    1585: "방제목",
    1586: "제목",
    1589: "채팅을 너무 빨리 입력했습니다. 2분 동안 채팅할 수 없습니다.",
    # lobby and menu screens: the chat notes the screens leave when they open
    235: "방을 고르거나 새 방을 만들어 보세요. 방 제목을 눌러 들어갑니다.",
    236: "연구소에서는 로봇의 부품을 골라 조립하고 이름을 붙여 저장합니다.",
    237: "스킬 연구소에서는 스킬을 배우고 스킬 덱을 짭니다.",
    2123: "기지 연구소에서는 기지 시설을 고칩니다.",
    2124: "시설을 누르면 필요한 자원이 보입니다.",
    # the searches: nothing typed, and an item name of one letter
    232: "찾을 말을 입력해 주십시오.",
    3217: "두 글자 이상 입력해 주십시오.",
    # the ranking list: none found, and its page label (first and last rank)
    630: "순위 정보가 없습니다.",
    641: PLACEHOLDER + "위 ~ " + PLACEHOLDER + "위",
    # the destination ring: a design is needed, a closed place, and the icons' labels
    1164: "완성된 로봇 설계가 있어야 들어갈 수 있습니다.",
    1166: "지금은 들어갈 수 없는 곳입니다.",
    2125: "기지",           # icon 0, destination 5: the base shop
    2126: "연구소",         # icon 1, destination 3
    2127: "전투 로비",      # icon 2, destination 1
    2128: "교환소",         # icon 3, destination 8
    2129: "길드 광장",      # icon 4, destination 6
    2130: "작은 로비",      # icon 5, destination 4
    2131: "퀘스트 로비",    # icon 6, destination 2
    2132: "스킬 연구소",    # icon 7, destination 7
    # the room list: the title search found too little, and the selected room's details
    1272: "제목에 그 말이 들어간 방이 없습니다.",
    2890: "길드",
    2891: "평점 %d / %d",
    # channel select: the line under the pointer
    1273: "등급 제한이 있는 채널입니다.",
    1274: "레벨 " + PLACEHOLDER,
    1275: " ~ " + PLACEHOLDER + " 채널",
    1276: " 이상 채널",
    1277: "레벨 " + PLACEHOLDER + " 이하 채널",
    1278: "전투 채널: 누구나 대전할 수 있습니다.",
    1279: "Taurus: English-speaking players welcome.",
    3288: "고수 채널: 실력자들의 대전",
    1280: "자유 채널",
    # a room notice, and the refusals of a room join (notice codes '(', ')' and '*')
    1295: "[방 알림] 방장이 방 설정을 바꿨습니다.",
    1296: "방 설정이 바뀌었습니다.",
    1453: "비밀번호가 맞지 않아 방에 들어갈 수 없습니다.",
    1458: "방이 가득 찼습니다.",
    1459: "없어진 방입니다.",
    # the quest room popup's level refusal and the trade room popup's two shop kinds
    1597: "이 퀘스트에 맞는 레벨이 아닙니다.",
    1600: "1:1 교환",
    1601: "개인 상점",
    # launcher replacement
    1994: "런처 업데이트",
    1995: "새 런처를 설치했습니다. 새 런처로 다시 시작합니다.",
    # login window and the name server's greeting
    2046: "아이디를 바르게 입력해 주십시오.",
    2047: "로그인",
    2049: "비밀번호를 입력해 주십시오.",
    2051: "접속 실패",
    2054: "서버에 접속할 수 없습니다. 잠시 후 다시 시도해 주십시오.",
    2066: "클라이언트 버전이 서버와 맞지 않습니다. 런처로 게임을 업데이트해 주십시오.",
    2067: "버전 확인",
    2068: "서버가 응답하지 않습니다. 서버 주소를 확인해 주십시오.",
    # the base shop and the base lab: the apply refusals, the kinds of an arm part's attack,
    # the mounted mark, the offer's note (a printf format with the number left), the sale
    # refusals and the stored configuration
    72: "레벨이 모자라 쓸 수 없는 부품이 있습니다.",
    73: "기지의 무게는 1에서 300 사이여야 합니다.",
    74: "부스터는 백 파츠와 함께 달아야 합니다.",
    75: "강화",
    76: "연사",
    77: "일반",
    78: "관통",
    86: "장착 중",
    88: "남은 수량 %d개",
    89: "기본 기지 부품은 팔 수 없습니다.",
    90: "장착 중인 부품은 팔 수 없습니다.",
    1544: "기지 설정을 저장했습니다.",
}

# The server list: the display name in the language folder's member.
SERVER_NAME = {"kr": "로컬 데모 서버"}


# The guild square's and the guild screen's texts (tools/guild_square.py).
TEXT_TEXTS.update(guild_square.TEXTS)


def check_texts():
    """The tables' formats leave no room for some characters: a NUL ends a string-table
    text; a TAB, a line break or a backslash (an escape, which the reader does not see
    after a two-byte lead) would break a text-table line."""
    for index, text in STRING_TEXTS.items():
        assert 0 <= index < 118 and "\0" not in text, index
    for slot, text in TEXT_TEXTS.items():
        assert 0 <= slot < 3500, slot
        assert not any(c in text for c in "\t\n\r\\"), slot
        assert len(text.encode("utf-8")) < 1000, slot


def string_table_bytes():
    texts = [STRING_TEXTS.get(i, "") for i in range(STRING_TABLE_TEXTS)]
    return "\0".join(texts).encode("utf-8")


def text_table_bytes():
    return "".join("%d\t%s\n" % (slot, TEXT_TEXTS[slot]) for slot in sorted(TEXT_TEXTS)).encode("utf-8")


def ground_mark(x, y):
    # A ring under selected units; its alpha companion below keeps only the ring.
    d = (x - 15.5) ** 2 + (y - 15.5) ** 2
    return (60, 230, 90) if 100 <= d <= 196 else (0, 0, 0)


def ground_mark_alpha(x, y):
    r, _, _ = ground_mark(x, y)
    return (255, 255, 255) if r else (0, 0, 0)


def ripple(x, y):
    d = int(((x - 15.5) ** 2 + (y - 15.5) ** 2) ** 0.5)
    shade = 120 + (d % 6) * 20
    return (shade // 2, shade, 255)


def glow(x, y):
    # The glow drawn over highlighted models: soft bands that the glow's mapping wraps round.
    band = (y * 4 + x // 8) % 32
    level = 255 - abs(band - 16) * 12
    return (level // 2, level * 3 // 4, level)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temporary = path + ".part"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--name-server-port", type=int, default=7000)
    args = parser.parse_args()
    check_texts()
    kvaro = os.path.join(args.folder, "kvaro")
    common = os.path.join(kvaro, "common")

    # The login window's pictures come from the same generator as the program's icons.
    generator = os.path.join(os.path.dirname(os.path.abspath(__file__)), "gen_shell_resources.py")
    subprocess.run([sys.executable, generator, "--bitmaps", common], check=True)
    # The ground mark with its alpha companion, the water ripple and the models' glow (BMP names are CP949
    # inside the client; on disk they are Unicode names).
    write(os.path.join(common, "a_그통.bmp"), bmp(32, 32, ground_mark))
    write(os.path.join(common, "a_그통a.bmp"), bmp(32, 32, ground_mark_alpha))
    write(os.path.join(common, "ripple.bmp"), bmp(32, 32, ripple))
    write(os.path.join(common, "testa.bmp"), bmp(32, 32, glow))
    # The interface sheets, cut as the client cuts them, and the screens' backgrounds.
    ui_sprite_art.main(common)
    screen_art.main(common)
    # The skill trees' pictures and icon sheets of the skill lab and the battle's skill buttons.
    skill_art.main(common)
    # The ring's models are found by the data-file lookup like every other shared file.
    ring_icons.main(common)
    # The files of the resource load after the login (loading screen, effect textures) and
    # the demo map that tools/demo.sh --demo-map shows (tools/demo_data.py).
    # The same map is the game folder's battle field (kvaro/maps, maps) for tools/demo.sh --battle.
    demo_data.main([common, "--game", args.folder])
    # The guild square's field beside the battle field (tools/guild_square.py).
    guild_square.main(args.folder)
    # The model descriptions with their part files and models: a robot of three parts, shots,
    # explosions and one attack of each mode (tools/gxdesc_writer.py).
    gxdesc_writer.demo(common)

    write(os.path.join(kvaro, "kr", "strtbl.dat"), string_table_bytes())
    write(os.path.join(kvaro, "kr", "zttext.dat"), text_table_bytes())
    # The part descriptions the item panels show (tools/partdesc_writer.py, texts in demo_data.py).
    write(os.path.join(kvaro, "kr", "ztpartdesc.dat"),
          partdesc_writer.encode(demo_data.PART_DESCRIPTIONS, header=demo_data.PART_DESCRIPTIONS_HEADER))
    # The runes the resource shop and the item panels name (tools/rune_config_writer.py).
    write(os.path.join(kvaro, "common", "rune_config.txt"), rune_config_writer.encode(demo_data.RUNES))
    server = {"ipaddr": "127.0.0.1"}
    server.update(SERVER_NAME)
    netconfig = {"ports": [args.name_server_port], "server": [server]}
    write(os.path.join(kvaro, "netconfig.json"), json.dumps(netconfig, ensure_ascii=False).encode("utf-8"))


if __name__ == "__main__":
    main()
