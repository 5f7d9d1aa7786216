#!/usr/bin/env python3
"""Writes the wireless target's seed corpus: replies as Nimbrel's rules give
them. An input is the request's place in the target's request table, an
entry selector, then the reply line."""
import json
import os

REQUESTS = [1, 2, 3, 5, 6, 7, 101, 102, 103, 104, 106, 107, 108, 109, 110,
            111, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 42]


def reply(**members):
    return json.dumps(members, separators=(',', ':'))


def wifi(bssid, ssid, flags, sig, freq):
    return {"bssid": bssid, "ssid": ssid, "flags": flags, "sig": sig, "freq": freq}


def bl(bssid, ssid, flags, **more):
    return dict({"bssid": bssid, "ssid": ssid, "flags": flags}, **more)


SEEDS = {
    "start_ok": (1, 0, reply(OK=0, OU={"result": "started"})),
    "log_level_ok": (7, 0, reply(OK=0, OU={})),
    "ok_is_one": (101, 0, reply(OK=1, OU={"x": 1})),
    "error_busy": (104, 0, reply(ER=5, OU={"message": "busy"})),
    "error_without_message": (2, 0, reply(ER=3, OU={})),
    "one_member": (108, 0, reply(OK=0)),
    "ou_not_object": (107, 0, '{"OK":0,"OU":"x"}'),
    "not_json": (201, 0, 'OK 0'),
    "wifi_status_scanning": (104, 0, reply(OK=0, OU={"status": {"wpa_state": "SCANNING", "ssid": "x", "id": 1}})),
    "wifi_status_completed": (104, 0, reply(OK=0, OU={"status": {
        "wpa_state": "COMPLETED", "bssid": "00:11:22:33:44:52", "ssid": "Depot"}})),
    "wifi_status_inactive": (104, 0, reply(OK=0, OU={"status": {
        "wpa_state": "DISCONNECTED INACTIVE", "a": 1, "b": 2}})),
    "wifi_status_two_members": (104, 0, reply(OK=0, OU={"status": {"wpa_state": "COMPLETED", "id": 1}})),
    "wifi_scan_three": (109, 0, reply(OK=0, OU={"scan_results": [
        wifi("00:11:22:33:44:60", "North", "[WPA2-PSK-CCMP][ESS]", "-40", "2412"),
        wifi("00:11:22:33:44:51", "Depot", "[ESS]", -55, 2437),
        wifi("00:11:22:33:44:62", "Adhoc", "[IBSS]", -70.5, 5180)]})),
    "wifi_scan_bad_second": (109, 0, reply(OK=0, OU={"scan_results": [
        wifi("00:11:22:33:44:60", "North", "[ESS]", -40, 2412), {"bssid": "x", "ssid": 3}]})),
    "wifi_scan_empty": (109, 0, reply(OK=0, OU={"scan_results": []})),
    "bl_status_scanning": (204, 0, reply(OK=0, OU={"status": "SCANNING"})),
    "bl_status_up": (204, 0, reply(OK=0, OU={"status": "UP RUNNING"})),
    "bl_status_connected": (204, 0, reply(OK=0, OU={"status": "CONNECTED", "devices": [
        {"bssid": "AA:BB:CC:DD:EE:03", "name": "Printer", "state": "connected", "flags": "[PRN][PAIRED]"}]})),
    "bl_status_device_without_state": (204, 0, reply(OK=0, OU={"status": "CONNECTED", "devices": [
        {"bssid": "AA:BB:CC:DD:EE:03", "name": "Printer"}]})),
    "bl_scan_second_connected": (209, 0, reply(OK=0, OU={"scan_results": [
        bl("AA:BB:CC:DD:EE:10", "One", "[SEC]", sig=-60),
        bl("AA:BB:CC:DD:EE:11", "Two", "[PRN][PAIRED][TRUSTED][CONNECTED]", sig="-50", freq=2402),
        bl("AA:BB:CC:DD:EE:12", "Three", "[DISCONNECTED]")]})),
    "bl_scan_no_flags": (209, 0, reply(OK=0, OU={"scan_results": [{"bssid": "AA", "ssid": "B"}]})),
    "wifi_connect": (110, 2, reply(OK=0, OU={"ip": "10.0.0.5"})),
    "bl_connect": (210, 3, reply(OK=0, OU={})),
    "bl_disconnect": (211, 1, reply(OK=0, OU={"port": "/dev/rfcomm0"})),
    "bl_pair_error": (212, 0, reply(ER=16, OU={"error": "Authentication Failed", "more": 1})),
    "bl_unpair": (213, 1, reply(OK=0, OU={})),
    "state_of_none": (205, 0, reply(OK=0, OU={"wifi": "up"})),
    "trailing_text": (103, 0, reply(OK=0, OU={}) + ' trailing'),
    "two_objects": (104, 0, reply(OK=0, OU={"status": {"wpa_state": "SCANNING", "ssid": "x", "id": 1}})
                    + reply(ER=5, OU={"m": "busy"})),
    "two_lines": (202, 0, reply(ER=9, OU={"m": "first"}) + '\n' + reply(OK=0, OU={})),
    "too_long": (6, 0, '{"OK":0,"OU":{"pad":"' + 'p' * 8200 + '"}}'),
    "longest": (3, 0, '{"OK":0,"OU":{"pad":"' + 'p' * (8191 - 24) + '"}}'),
}

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
os.makedirs(here, exist_ok=True)
for name, (request, entry, line) in SEEDS.items():
    with open(os.path.join(here, name), "wb") as out:
        out.write(bytes([REQUESTS.index(request), entry]) + line.encode())
