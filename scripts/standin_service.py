#!/usr/bin/env python3
"""A loopback stand-in of the service, for trying the app's real-service paths by hand.

A test tool, not the product: it keeps its records in memory, answers any path with a list or the
record written, and misbehaves as asked, so what the app does with each misbehaviour can be seen:

  python3 scripts/standin_service.py --port 8765 --hang-up-writes
  VELTO_API_BASE_URL=http://127.0.0.1:8765 bash scripts/run

Misbehaviours (any together):
  --hang-up-writes       do each write, then close the connection before any answer byte
  --hang-up-reads        the same for reads (GET) other than the sign-in's
  --cut PATH             answer PATH's reads with the first byte of the body, then close
  --expire PATH          answer PATH with 401 TOKEN_EXPIRED
  --large PATH           answer PATH's reads with --large-bytes of JSON (past the core's cap)
  --retry-after SECONDS  answer each write with 429 and Retry-After
  --invalid-fields PATH  answer PATH's writes with 422 and details.fields naming "name"
  --org-id UUID          the organisation the signed-in user belongs to (restart with another)

A write's "Idempotency-Key" is honoured: a key seen before, with the same method and path, is
answered with its first answer and not done again. Every request is logged on stderr as
"<method> <path> key=<key>" and counted; GET /_standin/log answers the counts.
"""

import argparse
import json
import pathlib
import socket
import sys
import threading
import uuid
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

USER_ID = "7b0c8a52-3a1e-4b7e-9a55-1d2c3e4f5a60"
CATALOGUE = pathlib.Path(__file__).resolve().parent.parent / "app/state/authz/authz_capabilities.tsv"


def every_capability():
    """Every capability key of the tree's catalogue: the stand-in's user is an owner."""
    keys = []
    for line in CATALOGUE.read_text(encoding="utf-8").splitlines():
        if line and not line.startswith("#"):
            columns = line.split("\t")
            if len(columns) > 1:
                keys.append(columns[1])
    return keys


class State:
    def __init__(self, args):
        self.args = args
        self.lock = threading.Lock()
        self.records = {}  # path -> list of written records
        self.answered = {}  # (method, path, key) -> (status, body)
        self.counts = {}  # "METHOD path" -> times asked

    def count(self, line):
        with self.lock:
            self.counts[line] = self.counts.get(line, 0) + 1


def login_answer(org_id):
    return {
        "currency_code": "EGP",
        "open_till": None,
        "require_table_for_orders": False,
        "tax_policy": {
            "service_charge_rate": 0.12,
            "service_charge_taxable": True,
            "tax_inclusive": True,
            "tax_rate": 0.14,
        },
        "tax_rate": 0.14,
        "token": "standin-" + uuid.uuid4().hex,
        "user": {
            "branch_id": None,
            "email": "owner@standin.test",
            "id": USER_ID,
            "is_active": True,
            "name": "Stand-in Owner",
            "org_id": org_id,
            "phone": None,
            "role": "org_admin",
        },
    }


def authz_answer():
    return {
        "ask_manager": [],
        "branch_id": None,
        "capabilities": every_capability(),
        "epoch": 1,
        "everywhere": every_capability(),
        "limits": {},
        "owner": True,
        "platform": False,
        "role_kinds": ["org_admin"],
        "spec_version": 1,
        "user_id": USER_ID,
    }


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"  # keep-alive: the client reuses connections, as with a service
    state = None

    def log_message(self, fmt, *args):  # the request log below replaces http.server's
        pass

    def body_json(self):
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length) if length else b""
        try:
            return json.loads(raw) if raw else None
        except ValueError:
            return None

    def send_json(self, status, value, extra_headers=()):
        body = json.dumps(value).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        for name, text in extra_headers:
            self.send_header(name, text)
        self.end_headers()
        self.wfile.write(body)

    def hang_up(self):
        # No answer byte: the connection just closes.
        self.close_connection = True
        try:
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def handle_any(self):
        args = self.state.args
        path = urlsplit(self.path).path
        method = self.command
        key = self.headers.get("Idempotency-Key")
        line = f"{method} {path}"
        self.state.count(line)
        print(f"{line} key={key or '-'} org={self.headers.get('X-Org-Id') or '-'}",
              file=sys.stderr, flush=True)
        body = self.body_json() if method in ("POST", "PUT", "PATCH", "DELETE") else None

        if path == "/_standin/log":
            return self.send_json(200, self.state.counts)
        if path == "/auth/login":
            return self.send_json(200, login_answer(args.org_id))
        if path == "/auth/staff/refresh":
            return self.send_json(401, {"code": "TOKEN_EXPIRED", "error": "token expired"})
        if path == "/auth/permissions":
            return self.send_json(200, {"permissions": []})
        if path == "/authz/me":
            return self.send_json(200, authz_answer())
        if path in args.expire:
            return self.send_json(401, {"code": "TOKEN_EXPIRED", "error": "token expired"})
        if path in ("/auth/me", "/me"):
            return self.send_json(200, login_answer(args.org_id)["user"])
        if path == f"/orgs/{args.org_id}/modules":
            return self.send_json(200, {"modules": ["pos", "sulvane"], "org_id": args.org_id})

        if method == "GET":
            if args.hang_up_reads:
                return self.hang_up()
            if path in args.large:
                row = {"id": str(uuid.uuid4()), "name": "x" * 1000, "org_id": args.org_id}
                rows = max(1, args.large_bytes // (len(json.dumps(row)) + 1))
                return self.send_json(200, [row] * rows)
            answer = list(self.state.records.get(path, []))
            if path in args.cut:
                body = json.dumps(answer).encode()
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body[:1])
                self.wfile.flush()
                return self.hang_up()
            return self.send_json(200, answer)

        if args.retry_after is not None:
            return self.send_json(429, {"code": "RATE_LIMITED", "error": "slow down"},
                                  [("Retry-After", str(args.retry_after))])
        if path in args.invalid_fields:
            return self.send_json(422, {"code": "VALIDATION", "error": "invalid",
                                        "details": {"fields": {"name": "already taken"}}})
        stored = (method, path, key)
        if key:
            with self.state.lock:
                first = self.state.answered.get(stored)
            if first is not None:
                if args.hang_up_writes:
                    return self.hang_up()
                return self.send_json(*first)
        record = dict(body) if isinstance(body, dict) else {}
        record.setdefault("id", str(uuid.uuid4()))
        record.setdefault("org_id", args.org_id)
        with self.state.lock:
            self.state.records.setdefault(path, []).append(record)
            if key:
                self.state.answered[stored] = (201, record)
        if args.hang_up_writes:
            return self.hang_up()
        return self.send_json(201, record)

    do_GET = do_POST = do_PUT = do_PATCH = do_DELETE = handle_any


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8765)
    parser.add_argument("--org-id", default="3f1d2c4b-5a69-4e7f-8a9b-0c1d2e3f4a5b")
    parser.add_argument("--hang-up-writes", action="store_true")
    parser.add_argument("--hang-up-reads", action="store_true")
    parser.add_argument("--cut", action="append", default=[])
    parser.add_argument("--expire", action="append", default=[])
    parser.add_argument("--large", action="append", default=[])
    parser.add_argument("--large-bytes", type=int, default=110 << 20)
    parser.add_argument("--retry-after", type=int)
    parser.add_argument("--invalid-fields", action="append", default=[])
    args = parser.parse_args()
    Handler.state = State(args)
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    print(f"stand-in on http://127.0.0.1:{args.port} for organisation {args.org_id}",
          file=sys.stderr, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
