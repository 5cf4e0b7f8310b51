# SPDX-License-Identifier: GPL-3.0-or-later
"""Serves a browser build folder as a real host would: each file with its type, and the brotli or gzip copy
the build made beside it (NAME.br, NAME.gz) to a client that accepts it, with Content-Encoding and
Vary: Accept-Encoding, so that caches keep the variants apart.

Usage: python3 scripts/serve_web.py DIR [--port PORT] [--bind ADDRESS] [--quiet]
  (port 0: any free one, printed; --quiet: no line per request)
"""
import argparse
import functools
import http.server
import os
import sys

TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
    '.css': 'text/css; charset=utf-8', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json',
    '.png': 'image/png', '.woff2': 'font/woff2', '.json': 'application/json',
}
# Preferred first, when the client accepts both.
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))


def accepted(header):
    """The codings an Accept-Encoding header allows, by name (q=0 refuses one; '*' stands for the rest)."""
    allowed = {}
    for part in (header or '').split(','):
        fields = [f.strip() for f in part.split(';')]
        name = fields[0].lower()
        if not name:
            continue
        q = 1.0
        for f in fields[1:]:
            if f.lower().startswith('q='):
                try:
                    q = float(f[2:])
                except ValueError:
                    q = 0.0
        allowed[name] = q > 0
    return lambda coding: allowed.get(coding, allowed.get('*', False))


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'  # connections kept open, as hosts do; every answer says its length
    quiet = False

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1].lower(), 'application/octet-stream')

    def end_headers(self):
        # Every file is asked for again (the page's service worker keeps the offline copy).
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        if not os.path.isfile(path):
            return super().send_head()
        variants = [(coding, path + suffix) for coding, suffix in ENCODINGS if os.path.isfile(path + suffix)]
        if not variants:
            return super().send_head()
        takes = accepted(self.headers.get('Accept-Encoding'))
        original = os.stat(path)
        for coding, copy in variants:
            # A copy older than its original is left over from an earlier build: never served.
            if not takes(coding) or os.stat(copy).st_mtime < original.st_mtime:
                continue
            return self.send_file(copy, self.guess_type(path), coding)
        return self.send_file(path, self.guess_type(path), None)

    def send_file(self, path, content_type, coding):
        f = open(path, 'rb')
        try:
            size = os.fstat(f.fileno()).st_size
            self.send_response(200)
            self.send_header('Content-Type', content_type)
            self.send_header('Content-Length', str(size))
            if coding:
                self.send_header('Content-Encoding', coding)
            self.send_header('Vary', 'Accept-Encoding')
            self.end_headers()
            return f
        except BaseException:
            f.close()
            raise


def main():
    parser = argparse.ArgumentParser(description='Serves a browser build of the game.')
    parser.add_argument('dir')
    parser.add_argument('--port', type=int, default=8080)
    parser.add_argument('--bind', default='127.0.0.1')
    parser.add_argument('--quiet', action='store_true')
    args = parser.parse_args()
    Handler.quiet = args.quiet
    handler = functools.partial(Handler, directory=args.dir)
    with http.server.ThreadingHTTPServer((args.bind, args.port), handler) as server:
        print(f'serving {args.dir} on http://{args.bind}:{server.server_address[1]}/', flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
