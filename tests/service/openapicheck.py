#!/usr/bin/env python3
"""The API's answers against its OpenAPI document.

openapicheck.py DOCUMENT ANSWERS: ANSWERS is a JSON list of {"method", "route", "status", "type",
"body"} as a test recorded them, "route" the document's path template. Each answer must be one the
document gives for its route, method and status, its JSON body valid against the schema given;
every operation of the document must have been answered at least once. Exit 0, else 1 with the
faults on stderr.
"""
import json
import sys

import jsonschema

METHODS = ("get", "put", "post", "delete", "patch")


def resolve(doc, node):
    while isinstance(node, dict) and "$ref" in node and node["$ref"].startswith("#/components/responses/"):
        node = doc["components"]["responses"][node["$ref"].rsplit("/", 1)[1]]
    return node


def main():
    doc = json.load(open(sys.argv[1], encoding="utf-8"))
    answers = json.load(open(sys.argv[2], encoding="utf-8"))
    faults = []
    if not str(doc.get("openapi", "")).startswith("3."):
        faults.append("not an OpenAPI 3 document")
    for name, schema in doc["components"]["schemas"].items():
        try:
            jsonschema.Draft202012Validator.check_schema(schema)
        except jsonschema.SchemaError as e:
            faults.append(f"schema {name}: {e.message}")
    seen = set()
    for a in answers:
        where = f'{a["method"]} {a["route"]} {a["status"]}'
        operation = doc["paths"].get(a["route"], {}).get(a["method"].lower())
        if operation is None:
            faults.append(f"{where}: no such operation in the document")
            continue
        seen.add((a["route"], a["method"].lower()))
        response = resolve(doc, operation["responses"].get(str(a["status"])))
        if response is None:
            faults.append(f"{where}: status not documented")
            continue
        content = response.get("content", {})
        media = a["type"].split(";")[0].strip()
        if media not in content:
            faults.append(f"{where}: type {media} not documented ({', '.join(content) or 'none'})")
            continue
        schema = content[media].get("schema")
        if media != "application/json" or schema is None:
            continue
        whole = dict(schema)
        whole["components"] = doc["components"]
        try:
            jsonschema.Draft202012Validator(whole).validate(a["body"])
        except jsonschema.ValidationError as e:
            path = "/".join(str(p) for p in e.absolute_path)
            faults.append(f"{where}: {e.message} at /{path}")
    for route, item in doc["paths"].items():
        for method in METHODS:
            if method in item and (route, method) not in seen:
                faults.append(f"{method.upper()} {route}: never answered by the tests")
    for f in faults:
        print(f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
