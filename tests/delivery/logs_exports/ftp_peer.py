#!/usr/bin/python3
"""An FTP server on loopback for the upload tests (pyftpdlib).

ftp_peer.py PORT HOME USER PASSWORD [--throttle BYTES_PER_SECOND] [--close-on-ssh]

One user with full rights in HOME. --throttle slows what the server takes in,
so a test can stop it in the middle of an upload. --close-on-ssh drops a
connection whose first line is an SSH version string, as a server that
refuses strangers does; without it the SFTP attempt of a client waits for its
time-out.
"""
import argparse
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("port", type=int)
    parser.add_argument("home")
    parser.add_argument("user")
    parser.add_argument("password")
    parser.add_argument("--throttle", type=int, default=0)
    parser.add_argument("--close-on-ssh", action="store_true")
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.home, perm="elradfmwMT")

    class Handler(FTPHandler):
        def pre_process_command(self, line, cmd, arg):
            if args.close_on_ssh and line.startswith("SSH-"):
                self.close()
                return
            return super().pre_process_command(line, cmd, arg)

    Handler.authorizer = authorizer
    Handler.passive_ports = None
    if args.throttle > 0:
        dtp = ThrottledDTPHandler
        dtp.read_limit = args.throttle
        dtp.write_limit = 0
        Handler.dtp_handler = dtp
    server = FTPServer(("127.0.0.1", args.port), Handler)
    print("ready", flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    sys.exit(main())
