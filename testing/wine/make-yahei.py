#!/usr/bin/python3
"""The Wine world's 微软雅黑: the first face of a free Chinese font collection
renamed to the modern Chinese face of Windows Vista and later (family and
full name "微软雅黑" in Chinese, "Microsoft YaHei" in English), so that
programs that look for that face by name find it, as on a Chinese Windows.

  make-yahei.py SOURCE.ttc TARGET.ttf
"""
import sys

from fontTools.ttLib import TTCollection

ENGLISH, CHINESE = 0x409, 0x804
NAMES = {  # name id: (English, Chinese)
    1: ("Microsoft YaHei", "微软雅黑"),
    2: ("Regular", "Regular"),
    3: ("Microsoft YaHei Regular", "微软雅黑 Regular"),
    4: ("Microsoft YaHei", "微软雅黑"),
    6: ("MicrosoftYaHei", "MicrosoftYaHei"),
}


def main(source, target):
    font = TTCollection(source).fonts[0]
    table = font["name"]
    table.names = [n for n in table.names if n.nameID not in NAMES and n.nameID not in (16, 17)]
    for name_id, (english, chinese) in NAMES.items():
        table.setName(english, name_id, 3, 1, ENGLISH)
        table.setName(chinese, name_id, 3, 1, CHINESE)
    font.save(target)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
