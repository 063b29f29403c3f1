"""Debian's nginx serving a folder on 127.0.0.1, with its own configuration, logs and temporary
folders under one private folder: no root needed, nothing of the system's nginx touched.

The access log has one line per request: time (s.ms), status, method, URI, Range header and body
bytes sent, tab-separated (see read_access_log). The events log has one line per usage event:
time, method, path, query and body, tab-separated and JSON-escaped (see read_events_log).
"""
import json
import os
import pwd
import grp
import socket
import subprocess
import time

CONFIG = """\
{user}worker_processes 2;
pid {prefix}/nginx.pid;
events {{ worker_connections 512; }}
http {{
    log_format demo '$msec\\t$status\\t$request_method\\t$request_uri\\t$http_range\\t$body_bytes_sent';
    access_log {prefix}/access.log demo;
    log_format events escape=json '$msec\\t$request_method\\t$uri\\t$args\\t$request_body';
    client_body_buffer_size 64k;
    client_body_in_single_buffer on;
    client_body_temp_path {prefix}/temp/body;
    proxy_temp_path {prefix}/temp/proxy;
    fastcgi_temp_path {prefix}/temp/fastcgi;
    uwsgi_temp_path {prefix}/temp/uwsgi;
    scgi_temp_path {prefix}/temp/scgi;
    sendfile on;
    tcp_nopush on;
    keepalive_requests 10000;
    default_type application/octet-stream;
    server {{
        listen 127.0.0.1:{port};
        root {root};
{rates}        location /gate/ {{ default_type application/json; }}
        # Usage events are posted here; a static file cannot take a POST. nginx reads a body only
        # for a location that passes the request on, so /track hands it to /accepted, and the
        # body is in the events log.
        location = /track {{
            access_log {prefix}/access.log demo;
            access_log {prefix}/events.log events;
            proxy_pass http://127.0.0.1:{port}/accepted;
        }}
        location = /accepted {{ access_log off; return 200 "{{}}"; }}
        # The attribution endpoint takes its event as the query of a GET.
        location = /v1/adjust {{
            access_log {prefix}/access.log demo;
            access_log {prefix}/events.log events;
            return 200 "{{}}";
        }}
        # The IP-echo service answers with the caller's address.
        location = /ip {{ default_type text/plain; return 200 "$remote_addr\\n"; }}
    }}
}}
"""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def user_line():
    # Only a master running as root switches its workers to another user (nobody by default,
    # who could not read the cache in root's home); keep them as the caller.
    if os.geteuid() != 0:
        return ""
    return f"user {pwd.getpwuid(os.geteuid()).pw_name} {grp.getgrgid(os.getegid()).gr_name};\n"


def answers(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=0.2):
            return True
    except OSError:
        return False


class NginxService:
    def __init__(self, prefix, root, rates=None):
        """rates {URI prefix: bytes per second per transfer, in nginx's notation such as "4m"}
        slow files down, so that a person can watch their progress."""
        self.prefix = os.path.abspath(prefix)
        self.root = os.path.abspath(root)
        self.rates = "".join(f"        location {uri} {{ limit_rate {rate}; }}\n" for uri, rate in (rates or {}).items())
        self.port = None

    def _command(self, *extra):
        return ["nginx", "-p", self.prefix, "-c", os.path.join(self.prefix, "nginx.conf"),
                "-e", os.path.join(self.prefix, "error.log"), *extra]

    def start(self):
        os.makedirs(os.path.join(self.prefix, "temp"), exist_ok=True)
        for _ in range(5):
            port = free_port()
            with open(os.path.join(self.prefix, "nginx.conf"), "w") as f:
                f.write(CONFIG.format(user=user_line(), prefix=self.prefix, port=port, root=self.root,
                                        rates=self.rates))
            if subprocess.run(self._command(), capture_output=True).returncode != 0:
                continue  # the port was taken meanwhile
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline and not answers(port):
                time.sleep(0.05)
            if answers(port):
                self.port = port
                return port
            self.stop()
        raise RuntimeError("nginx did not start; see " + os.path.join(self.prefix, "error.log"))

    def base_url(self):
        return f"http://127.0.0.1:{self.port}/"

    def pid(self):
        try:
            with open(os.path.join(self.prefix, "nginx.pid")) as f:
                return int(f.read().strip())
        except (OSError, ValueError):
            return None

    def stop(self):
        pid = self.pid()
        if pid is None:
            return
        subprocess.run(self._command("-s", "stop"), capture_output=True)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            try:
                os.kill(pid, 0)
            except OSError:
                return
            time.sleep(0.05)

    def access_log(self):
        return os.path.join(self.prefix, "access.log")

    def events_log(self):
        return os.path.join(self.prefix, "events.log")


def read_access_log(path):
    """[(time, status, method, uri, range, bytes)] of every request so far."""
    entries = []
    try:
        with open(path) as f:
            for line in f:
                parts = line.rstrip("\n").split("\t")
                if len(parts) == 6:
                    entries.append((float(parts[0]), int(parts[1]), parts[2], parts[3], parts[4], int(parts[5])))
    except OSError:
        pass
    return entries


def read_events_log(path):
    """[(time, method, path, query, body)] of every usage event so far."""
    entries = []
    try:
        with open(path) as f:
            for line in f:
                parts = line.rstrip("\n").split("\t")
                if len(parts) == 5:
                    query, body = (json.loads('"' + part + '"') for part in parts[3:])
                    entries.append((float(parts[0]), parts[1], parts[2], query, body))
    except OSError:
        pass
    return entries
