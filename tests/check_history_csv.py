#!/usr/bin/env python3
"""Runs the history window's CSV export and reads both files back with the csv module,
as a spreadsheet would: the BOM is taken off, the Chinese comes back intact, and the
rows hold what the window's table holds.

usage: check_history_csv.py TST_HISTORYWINDOW OUTPUT-FOLDER"""
import csv
import os
import shutil
import subprocess
import sys

program, folder = sys.argv[1], sys.argv[2]
shutil.rmtree(folder, ignore_errors=True)
os.makedirs(folder)
env = dict(os.environ, QUORVALE_CSV_OUT=folder)
subprocess.run([program, "exportsCsv"], env=env, check=True)

with open(os.path.join(folder, "成绩.csv"), encoding="utf-8-sig", newline="") as f:
    rows = list(csv.reader(f))
assert rows[0] == ["日期", "试卷", "首次成绩", "订正后成绩", "用时（秒）"], rows[0]
assert [r[1:] for r in rows[1:]] == [
    ["货币单位换算", "95", "100", "95"],
    ["长度单位换算", "100", "", "95"],
], rows
assert all(len(r[0]) == 16 and r[0][4] == "-" for r in rows[1:]), rows

with open(os.path.join(folder, "错题.csv"), encoding="utf-8-sig", newline="") as f:
    book = list(csv.reader(f))
assert book[0] == ["题目", "正确答案", "试卷", "最近做错", "练对次数"], book[0]
assert len(book) == 2 and book[1][2] == "货币单位换算" and "=?" in book[1][0], book
print("history CSV read back:", len(rows) - 1, "papers,", len(book) - 1, "questions")
